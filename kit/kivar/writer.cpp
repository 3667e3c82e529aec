#include "kit/kivar/writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>
#include <thread>
#include <vector>

#include "wxfiles/catalogfiles.h"
#include "wxfiles/fieldfile.h"
#include "wxfiles/landsea.h"
#include "wxfiles/maptext.h"
#include "wxfiles/observations.h"

namespace kivar {
namespace {

namespace fs = std::filesystem;

bool WriteBytes(const fs::path& path, const std::string& bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot write " + path.string() + ": " + std::strerror(n < 0 ? errno : EIO);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Puts the new files on the disk before any of their names is published.
// They are synced side by side: each fsync waits for the file system's
// journal to commit, and syncs under way at once share a commit.
bool SyncFiles(const fs::path& folder, const std::vector<std::string>& names, std::string& error) {
  std::vector<int> failures(names.size(), 0);
  auto sync = [&](size_t i) {
    const int fd = ::open((folder / names[i]).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) failures[i] = errno;
    if (fd >= 0) ::close(fd);
  };
  constexpr size_t kSyncsAtOnce = 8;
  for (size_t first = 0; first < names.size(); first += kSyncsAtOnce) {
    std::vector<std::thread> syncs;
    for (size_t i = first; i < std::min(names.size(), first + kSyncsAtOnce); ++i)
      syncs.emplace_back(sync, i);
    for (std::thread& t : syncs) t.join();
  }
  for (size_t i = 0; i < names.size(); ++i)
    if (failures[i] != 0) {
      error = "cannot write " + (folder / names[i]).string() + ": " + std::strerror(failures[i]);
      return false;
    }
  return true;
}

constexpr std::string_view kScratchPrefix = ".kivar-";
constexpr size_t kScratchName = kScratchPrefix.size() + 6;  // mkdtemp's XXXXXX

// A scratch folder inside the target, removed with what is left in it. It
// is locked while the run lasts, so that the next run can tell the folder
// of a run that was killed (unlocked) from that of one still going.
struct Scratch {
  fs::path path;
  int lock = -1;
  ~Scratch() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
    if (lock >= 0) ::close(lock);
  }
};

// Folders of killed runs: kivar's own name pattern, folders (never a link
// or a file) of this user that no run holds.
void RemoveKilledScratch(const std::string& dir) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string n = e.path().filename().string();
    if (n.size() != kScratchName || n.compare(0, kScratchPrefix.size(), kScratchPrefix) != 0)
      continue;
    const int fd = ::open(e.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      fs::remove_all(e.path(), ec);
    ::close(fd);
  }
}

bool MakeScratch(const std::string& dir, Scratch& s, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    error = "cannot make the directory " + dir +
            (ec ? ": " + ec.message() : ": a file is in its place");
    return false;
  }
  RemoveKilledScratch(dir);
  std::string tmpl = (fs::path(dir) / (std::string(kScratchPrefix) + "XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) {
    error = "cannot write into " + dir + ": " + std::strerror(errno);
    return false;
  }
  s.path = tmpl;
  s.lock = ::open(tmpl.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (s.lock < 0 || ::flock(s.lock, LOCK_EX | LOCK_NB) != 0) {
    error = "cannot write into " + dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Keeps the file at target in earlier: a second name for it, so that the
// name itself never goes missing; a copy where the folder has no links.
bool KeepEarlier(const fs::path& target, const fs::path& earlier, std::error_code& ec) {
  if (::link(target.c_str(), earlier.c_str()) == 0) {
    ec.clear();
    return true;
  }
  ec.assign(errno, std::generic_category());
  if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != ENOTSUP) return false;
  fs::copy(target, earlier, fs::copy_options::copy_symlinks, ec);
  return !ec;
}

// Renames every file of the scratch folder into dir, all or none. Each new
// file replaces its name in one rename, so every name (the catalogue and
// the map text above all) stands for the old file or the new one at every
// instant, also when the run is killed; the files replaced are kept in the
// scratch folder until every new one is in place, and go back if one
// cannot be put there. Anything but a file in the place of a name stops it
// before a name is changed.
bool Publish(const Scratch& s, const std::string& dir, const std::vector<std::string>& names,
             const PublishStep& step, std::string& error) {
  std::error_code ec;
  std::vector<bool> had(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const fs::file_status st = fs::symlink_status(fs::path(dir) / names[i], ec);
    had[i] = fs::exists(st);
    if (had[i] && !fs::is_regular_file(st) && !fs::is_symlink(st)) {
      error =
          "cannot put " + names[i] + " into " + dir + ": something other than a file has its name";
      return false;
    }
  }
  const fs::path earlier = s.path / ".earlier";
  fs::create_directory(earlier, ec);
  int steps = 0;
  size_t done = 0;
  for (; done < names.size(); ++done) {
    const fs::path target = fs::path(dir) / names[done];
    if (had[done]) {
      if (step) step(++steps);
      if (!KeepEarlier(target, earlier / names[done], ec)) break;
    }
    if (step) step(++steps);
    fs::rename(s.path / names[done], target, ec);
    if (ec) break;
  }
  if (done == names.size()) return true;
  error = "cannot put " + names[done] + " into " + dir + ": " + ec.message();
  std::string stuck;
  for (size_t i = done; i-- > 0;) {
    const fs::path target = fs::path(dir) / names[i];
    std::error_code undo;
    if (had[i])
      fs::rename(earlier / names[i], target, undo);
    else
      fs::remove(target, undo);
    if (undo && stuck.empty()) stuck = names[i];
  }
  if (!stuck.empty())
    error += "; " + stuck + " and others could not be taken back: the new files stay";
  return false;
}

// HeaderOfType gives the header to start from, and the fields that the product chooses for itself
// are laid over it.
ProductHeader HeaderFor(const ProductSpec& spec) {
  ProductHeader h;
  switch (spec.kind) {
    case ProductKind::kContour:
      h = HeaderOfType(kTypeContourGrid);
      h.labelStyle = spec.labelStyle;
      h.centres = spec.centres;
      break;
    case ProductKind::kWind: h = HeaderOfType(kTypeWindBarbs); break;
    case ProductKind::kArrows: h = HeaderOfType(kTypeArrowsTurned3); break;
    case ProductKind::kGraphic:
    case ProductKind::kObservations:
      h = HeaderOfType(kTypeGraphic5);
      h.solid = spec.solid;
      break;
  }
  return h;
}

std::string StepText(double step) {
  if (step <= 0) return "999";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%g", step);
  return buf;
}

// The map that holds the key decides the file format; the first of the four that has it is used.
// bytes counts only when true is returned.
bool Encode(const Forecast& f, const ProductSeries& p, const StepKey& key, std::string& bytes,
            std::string& error) {
  const DirectoryGrid& g = f.grid;
  if (auto it = p.scalars.find(key); it != p.scalars.end()) {
    ContourGridFile c;
    c.header = HeaderFor(p.spec);
    c.stepText = StepText(p.spec.contourStep);
    c.levelStep = static_cast<float>(p.spec.contourStep > 0 ? p.spec.contourStep : kAutomaticStep);
    c.smoothing = p.spec.smoothing;
    if (!SpacingDigitsOf(g.spacing, c.spacingTenths)) {
      // MakeGrid lays only grids whose spacing the header can state.
      error = "the grid's spacing cannot be written";
      return false;
    }
    c.spacing = static_cast<float>(g.spacing);
    c.landMask = p.spec.landMask;
    c.nx = g.nx;
    c.ny = g.ny;
    c.values = it->second;
    return FormatContourGridFile(c, bytes, error);
  }
  if (auto it = p.vectors.find(key); it != p.vectors.end()) {
    VectorGridFile v;
    v.header = HeaderFor(p.spec);
    // Rounded, not cut off: 0.29 * 100 is slightly less than 29 in floating point and would
    // otherwise become 28.
    v.spacingHundredths = static_cast<int16_t>(std::lround(g.spacing * 100));
    v.nx = g.nx;
    v.ny = g.ny;
    v.points = it->second;
    return FormatVectorGridFile(v, bytes, error);
  }
  if (auto it = p.graphics.find(key); it != p.graphics.end()) {
    // A copy, because the header is filled in here and the forecast is const.
    GraphicFile gf = it->second;
    gf.header = HeaderFor(p.spec);
    return FormatGraphicFile(gf, bytes, error);
  }
  if (auto it = p.observations.find(key); it != p.observations.end())
    return FormatObservationFile(it->second, bytes, error);
  error = "nothing to write";
  return false;
}

MapTextContents MapFor(const DirectoryGrid& g, const std::string& title) {
  MapTextContents m;
  m.title = title;
  // The editor's map panel: the area asked for, inside the charts' 85 degrees.
  m.north = static_cast<float>(std::min(85.0, g.area.north));
  m.south = static_cast<float>(std::max(-85.0, g.area.south));
  // A global area needs its own case: remainder folds 360 to 0, which would leave the map without
  // width. For others it brings longitudes into -180 to 180, so 350 to 370 becomes -10 to 10.
  if (g.area.global) {
    m.west = -180;
    m.east = 180;
  } else {
    m.west = static_cast<float>(std::remainder(g.area.west, 360.0));
    m.east = static_cast<float>(std::remainder(g.area.east, 360.0));
  }
  m.gridOriginLat = static_cast<float>(g.originLat);
  m.gridLonExtent = static_cast<float>(g.LonExtent());
  m.referenceLongitude = static_cast<float>(g.refLon);
  return m;
}

}  // namespace

bool WriteForecast(const Forecast& forecast, const std::string& dir, WriteSummary& summary,
                   std::string& error, const PublishStep& step) {
  summary = {};
  Scratch scratch;
  if (!MakeScratch(dir, scratch, error)) return false;
  std::vector<std::string> names;
  std::vector<CatalogueRow> rows;
  std::set<int> steps;
  for (const ProductSeries& p : forecast.products) {
    std::vector<StepKey> keys;
    for (auto& [k, v] : p.scalars) keys.push_back(k);
    for (auto& [k, v] : p.vectors) keys.push_back(k);
    for (auto& [k, v] : p.graphics) keys.push_back(k);
    for (auto& [k, v] : p.observations) keys.push_back(k);
    for (const StepKey& key : keys) {
      std::string name, bytes, why;
      if (!FieldFileNameOf(p.spec.letters, key, name)) {
        error = "cannot name a file for " + p.spec.letters + " from " + FormatTime(key.base);
        return false;
      }
      if (!Encode(forecast, p, key, bytes, why)) {
        error = "cannot write " + name + ": " + why;
        return false;
      }
      if (!WriteBytes(scratch.path / name, bytes, error)) return false;
      names.push_back(name);
      steps.insert(static_cast<int>(HoursSinceEpoch(key.base)) * 16 + key.step);
    }
    rows.push_back(CatalogueRow{p.spec.name, p.spec.letters + "?????.*", p.spec.caption});
  }
  if (!WriteBytes(scratch.path / "kivaprod.lst", FormatKivaprod(rows), error) ||
      !WriteBytes(scratch.path / "maptxt.dat", FormatMapText(MapFor(forecast.grid, forecast.title)),
                  error))
    return false;
  names.push_back("kivaprod.lst");
  names.push_back("maptxt.dat");
  if (!SyncFiles(scratch.path, names, error)) return false;
  // Field files of an earlier run read with this grid would be wrong:
  // what the old catalogue's products left is removed once the new files
  // are in place; caches of replaced files go too.
  std::vector<fs::path> stale;
  std::set<std::string> fresh(names.begin(), names.end());
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string n = e.path().filename().string();
    if (n.size() == 11 && n[8] == '.' && !fresh.count(n) && e.is_regular_file(ec)) {
      for (const ProductSeries& p : forecast.products)
        if (n.compare(0, 3, p.spec.letters) == 0) stale.push_back(e.path());
    }
  }
  if (!Publish(scratch, dir, names, step, error)) return false;
  for (const fs::path& s : stale) summary.removed += fs::remove(s, ec) ? 1 : 0;
  summary.files = names.size();
  summary.products = forecast.products.size();
  summary.steps = steps.size();
  return true;
}

bool WriteMask(const LandMask& mask, const std::string& dir, WriteSummary& summary,
               std::string& error) {
  summary = {};
  Scratch scratch;
  if (!MakeScratch(dir, scratch, error)) return false;
  std::vector<std::string> names;
  for (int n = 1; n <= kMaskSectors; ++n) {
    LandSeaSector sector;
    sector.number = n;
    auto classOf = [&](int row, int column) {
      return static_cast<int>(mask.SectorCell(n, row, column));
    };
    if (!BuildLandSeaSector(classOf, sector, error)) return false;
    if (!WriteBytes(scratch.path / MaskIndexName(n), FormatMaskWords(sector.lsx), error) ||
        !WriteBytes(scratch.path / MaskRunsName(n), FormatMaskWords(sector.lsdat), error))
      return false;
    names.push_back(MaskIndexName(n));
    names.push_back(MaskRunsName(n));
  }
  if (!SyncFiles(scratch.path, names, error)) return false;
  if (!Publish(scratch, dir, names, {}, error)) return false;
  summary.files = names.size();
  return true;
}

}  // namespace kivar
