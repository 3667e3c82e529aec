#include "kit/kivar/mask.h"

#include <algorithm>
#include <cmath>

namespace kivar {
namespace {

constexpr double kPoleScanDeg = 89.98;

}  // namespace

uint8_t LandMask::At(int latTenths, int lonTenths) const {
  const int row = std::clamp(latTenths, -900, 900) + 900;
  const int col = ((lonTenths % kCols) + kCols) % kCols;
  return cells[static_cast<size_t>(row) * kCols + col];
}

uint8_t LandMask::Lookup(double lat, double lon) const {
  return At(static_cast<int>(std::lround(lat * 10)), static_cast<int>(std::lround(lon * 10)));
}

void LandMask::SectorRow(int sector, int row, std::vector<uint8_t>& out) const {
  const int lat10 = sector <= 4 ? row - 1 : -(row - 1);
  const int lon0 = 900 * ((sector - 1) % 4);
  out.resize(kMaskColumns);
  for (int c = 0; c < kMaskColumns; ++c) out[c] = At(lat10, lon0 + c);
}

LandMask RasteriseLand(const std::vector<wtbank::GeoLine>& rings, const MaskProgress& progress) {
  LandMask mask;
  mask.cells.assign(static_cast<size_t>(LandMask::kRows) * LandMask::kCols, kSea);
  // Crossings of every edge with the scan lines through the cell centres.
  std::vector<std::vector<float>> crossings(LandMask::kRows);
  for (const wtbank::GeoLine& ring : rings) {
    const auto& pts = ring.points;
    if (pts.size() < 3) continue;
    for (size_t i = 0; i < pts.size(); ++i) {
      const wtbank::GeoPoint& a = pts[i];
      const wtbank::GeoPoint& b = pts[(i + 1) % pts.size()];
      if (a.lat == b.lat) continue;
      const double lo = std::min(a.lat, b.lat), hi = std::max(a.lat, b.lat);
      // Scan lines lat10 / 10 with lo <= lat < hi: half-open, so a vertex
      // on a scan line counts once.
      const int first = static_cast<int>(std::ceil(lo * 10 - 1e-9));
      for (int t = std::max(first - 1, -900); t <= 900; ++t) {
        // The pole rows scan just inside the pole, where the outlines end.
        const double lat = std::clamp(t / 10.0, -kPoleScanDeg, kPoleScanDeg);
        if (lat >= hi) break;
        if (lat < lo) continue;
        const double f = (lat - a.lat) / (b.lat - a.lat);
        crossings[t + 900].push_back(static_cast<float>(a.lon + f * (b.lon - a.lon)));
      }
    }
  }
  for (int r = 0; r < LandMask::kRows; ++r) {
    std::vector<float>& xs = crossings[r];
    std::sort(xs.begin(), xs.end());
    uint8_t* row = &mask.cells[static_cast<size_t>(r) * LandMask::kCols];
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Cells whose centre lies in [x0, x1).
      const int c0 = static_cast<int>(std::ceil(xs[k] * 10.0 - 1e-6));
      const int c1 = static_cast<int>(std::ceil(xs[k + 1] * 10.0 - 1e-6));
      for (int c = c0; c < c1; ++c)
        row[((c % LandMask::kCols) + LandMask::kCols) % LandMask::kCols] = kLand;
    }
    xs = std::vector<float>();
    if (progress && (r % 100 == 0 || r + 1 == LandMask::kRows)) progress(r + 1, LandMask::kRows);
  }
  return mask;
}

}  // namespace kivar
