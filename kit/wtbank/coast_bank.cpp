#include "kit/wtbank/coast_bank.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wtbank {
namespace {

constexpr double kMeridianDeg = 180.0;
constexpr double kOnLineDeg = 1e-7;         // quantization noise, about a centimetre
constexpr double kPolarCutDeg = 89.9;       // edges this close to a pole are cuts
constexpr double kSouthCutNorthmost = -60;  // a southern cut lies at Antarctica

bool Near(double a, double b) { return std::fabs(a - b) <= kOnLineDeg; }

CoastPoint ToMinutes(double lon, double lat) {
  // Nearest minute, halves to even, as the system rounds.
  CoastPoint p;
  p.lat = static_cast<int16_t>(std::clamp(std::nearbyint(lat * 60.0), -5400.0, 5400.0));
  p.lon = static_cast<int16_t>(std::clamp(std::nearbyint(lon * 60.0), -10800.0, 10800.0));
  return p;
}

// Edges the land polygons have only because the data were cut at the map's
// edges: along the 180th meridian, along the southern cut and at the poles.
bool ArtificialEdge(GeoPoint a, GeoPoint b, const OutlineCuts& cuts) {
  if (Near(std::fabs(a.lon), kMeridianDeg) && Near(std::fabs(b.lon), kMeridianDeg)) return true;
  if (cuts.southCut && Near(a.lat, cuts.southCutLat) && Near(b.lat, cuts.southCutLat)) return true;
  if (a.lat <= -kPolarCutDeg && b.lat <= -kPolarCutDeg) return true;
  if (a.lat >= kPolarCutDeg && b.lat >= kPolarCutDeg) return true;
  return false;
}

// Gathers the points of one outline into lines, breaking where told to.
class PolylineCutter {
 public:
  void Add(CoastPoint p) {
    // Points that fall on the same minute as the previous one are dropped.
    if (current_.empty() || !(p == current_.back())) current_.push_back(p);
  }

  void Cut() {
    pieces_.push_back(std::move(current_));
    current_.clear();
    cut_ = true;
  }

  std::vector<std::vector<CoastPoint>> Finish(bool closed) {
    pieces_.push_back(std::move(current_));
    current_.clear();
    // The last piece ends at the closing point where the first piece
    // begins: across it the ring is continuous.
    if (closed && cut_ && pieces_.size() > 1) {
      std::vector<CoastPoint> joined = std::move(pieces_.back());
      pieces_.pop_back();
      const auto& first = pieces_.front();
      size_t from = 0;
      if (!joined.empty() && !first.empty() && joined.back() == first.front()) from = 1;
      joined.insert(joined.end(), first.begin() + static_cast<std::ptrdiff_t>(from), first.end());
      pieces_.front() = std::move(joined);
    }
    std::vector<std::vector<CoastPoint>> out;
    for (auto& piece : pieces_)
      if (piece.size() >= 2) out.push_back(std::move(piece));
    return out;
  }

 private:
  std::vector<CoastPoint> current_;
  std::vector<std::vector<CoastPoint>> pieces_;
  bool cut_ = false;
};

void PutLE16(std::vector<uint8_t>& out, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<uint8_t>(u & 0xFF));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

void PutLE32(std::vector<uint8_t>& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>((u >> shift) & 0xFF));
}

void AddSegment(CoastBank& bank, const std::vector<CoastPoint>& line, size_t from, size_t to) {
  CoastIndexRecord r;
  r.firstPoint = static_cast<int32_t>(bank.points.size() + 1);
  r.maxLat = r.minLat = line[from].lat;
  r.maxLon = r.minLon = line[from].lon;
  for (size_t i = from; i <= to; ++i) {
    const CoastPoint p = line[i];
    r.maxLat = std::max(r.maxLat, p.lat);
    r.minLat = std::min(r.minLat, p.lat);
    r.maxLon = std::max(r.maxLon, p.lon);
    r.minLon = std::min(r.minLon, p.lon);
    bank.points.push_back(p);
  }
  bank.records.push_back(r);
}

// A unique temporary beside the target (same folder, so the rename is
// atomic), flushed to disk before it replaces the old file.
bool WriteReplacing(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
  std::string temp = path + ".tmpXXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot create a temporary file beside " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = true;
  int saved = 0;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      saved = n < 0 ? errno : EIO;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (ok && (fchmod(fd, 0644) != 0 || fsync(fd) != 0)) {  // mkstemp makes it private
    ok = false;
    saved = errno;
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    error = "cannot write " + temp + ": " + std::strerror(saved);
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    saved = errno;
    unlink(temp.c_str());
    error = "cannot replace " + path + ": " + std::strerror(saved);
    return false;
  }
  return true;
}

}  // namespace

size_t CoastBank::LongestSegment() const {
  size_t longest = 0;
  for (size_t i = 0; i + 1 < records.size(); ++i)
    longest =
        std::max(longest, static_cast<size_t>(records[i + 1].firstPoint - records[i].firstPoint));
  return longest;
}

OutlineCuts FindOutlineCuts(const std::vector<GeoLine>& lines) {
  OutlineCuts cuts;
  bool any = false;
  double south = 0;
  for (const GeoLine& line : lines)
    for (const GeoPoint& p : line.points)
      if (!any || p.lat < south) {
        south = p.lat;
        any = true;
      }
  // Only a straight edge on the southernmost latitude counts; a coast that
  // merely reaches that far south has no two points on it.
  if (any && south < kSouthCutNorthmost) {
    cuts.southCut = true;
    cuts.southCutLat = south;
  }
  return cuts;
}

std::vector<std::vector<CoastPoint>> CoastPolylines(const GeoLine& line, const OutlineCuts& cuts) {
  PolylineCutter cutter;
  const auto& pts = line.points;
  if (!pts.empty()) cutter.Add(ToMinutes(pts[0].lon, pts[0].lat));
  for (size_t i = 1; i < pts.size(); ++i) {
    const GeoPoint a = pts[i - 1];
    const GeoPoint b = pts[i];
    if (a.lon == b.lon && a.lat == b.lat) continue;
    if (ArtificialEdge(a, b, cuts)) {
      cutter.Cut();
    } else if (std::fabs(b.lon - a.lon) > kMeridianDeg) {
      // Cut where the edge meets the meridian, on the side of a, then
      // go on from the same latitude on the other side.
      const double side = a.lon > 0 ? kMeridianDeg : -kMeridianDeg;
      const double bLon = b.lon + 2 * side;
      const double span = bLon - a.lon;
      const double t = span != 0 ? std::clamp((side - a.lon) / span, 0.0, 1.0) : 0.0;
      const double lat = a.lat + t * (b.lat - a.lat);
      cutter.Add(ToMinutes(side, lat));
      cutter.Cut();
      cutter.Add(ToMinutes(-side, lat));
    }
    // After a break the next line starts at b.
    cutter.Add(ToMinutes(b.lon, b.lat));
  }
  return cutter.Finish(line.closed);
}

CoastBank BuildCoastBank(const std::vector<GeoLine>& lines, const BankOptions& options) {
  const size_t maxPoints =
      static_cast<size_t>(std::clamp(options.maxSegmentPoints, 2, kSegmentPointsLimit));
  const OutlineCuts cuts = FindOutlineCuts(lines);
  CoastBank bank;
  for (const GeoLine& line : lines) {
    for (const auto& poly : CoastPolylines(line, cuts)) {
      // Even pieces: k segments of at most maxPoints points, sharing ends.
      const size_t edges = poly.size() - 1;
      const size_t k = (edges + maxPoints - 2) / (maxPoints - 1);
      for (size_t j = 0; j < k; ++j) AddSegment(bank, poly, j * edges / k, (j + 1) * edges / k);
    }
  }
  CoastIndexRecord end;
  end.firstPoint = static_cast<int32_t>(bank.points.size() + 1);
  bank.records.push_back(end);
  return bank;
}

std::vector<uint8_t> EncodeIndex(const CoastBank& bank) {
  std::vector<uint8_t> out;
  out.reserve(bank.records.size() * kIndexRecordBytes);
  for (const auto& r : bank.records) {
    PutLE32(out, r.firstPoint);
    PutLE16(out, r.maxLat);
    PutLE16(out, r.maxLon);
    PutLE16(out, r.minLat);
    PutLE16(out, r.minLon);
  }
  return out;
}

std::vector<uint8_t> EncodePoints(const CoastBank& bank) {
  std::vector<uint8_t> out;
  out.reserve(bank.points.size() * kPointBytes);
  for (const auto& p : bank.points) {
    PutLE16(out, p.lat);
    PutLE16(out, p.lon);
  }
  return out;
}

bool BuildCoastBankFromFile(const std::string& path, const std::string& objectName,
                            const BankOptions& options, CoastBank& bank, std::string& error) {
  std::vector<GeoLine> lines;
  if (!ReadTopoJsonFile(path, objectName, lines, error)) return false;
  bank = BuildCoastBank(lines, options);
  // An empty bank would draw no coast at all and pass for a good one.
  if (bank.SegmentCount() == 0) {
    error = path + ": object " + objectName +
            " holds no land (no arcs or no geometry); no bank written";
    return false;
  }
  if (bank.points.size() >= static_cast<size_t>(INT32_MAX)) {
    error = path + ": too many points for a bank";
    return false;
  }
  return true;
}

bool WriteCoastBank(const CoastBank& bank, const std::string& indexPath,
                    const std::string& pointPath, std::string& error) {
  return WriteReplacing(pointPath, EncodePoints(bank), error) &&
         WriteReplacing(indexPath, EncodeIndex(bank), error);
}

}  // namespace wtbank
