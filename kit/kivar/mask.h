// The land/sea mask at 0.1 degree from land polygons: each cell is
// classified at its centre by an even-odd scan of the rings along its
// latitude. The mask files split the globe into eight sectors of 90
// degrees per hemisphere, each of 901 rows (row 1 the equator, row 901 the
// pole) of 900 cells; cell (row, column) of sector n is centred at
// latitude +-(row - 1) / 10 and longitude 90 * ((n - 1) mod 4) + (column - 1) / 10.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/wtbank/topojson.h"

namespace kivar {

constexpr int kMaskSectors = 8;
constexpr int kMaskRows = 901;
constexpr int kMaskColumns = 900;
constexpr uint8_t kSea = 0, kLand = 1;

struct LandMask {
  // Cells of the whole globe, row from 90S (index 0) to 90N (index 1800),
  // column from 0E (index 0) eastward, 3600 per row.
  std::vector<uint8_t> cells;
  static constexpr int kRows = 1801, kCols = 3600;
  uint8_t At(int latTenths, int lonTenths) const;  // -900..900, any longitude in tenths
  // The class of the cell nearest a position, as the mask lookup rounds.
  uint8_t Lookup(double lat, double lon) const;
  // Sector n (1-8), row 1-901, columns 1-900, as the mask files hold it.
  void SectorRow(int sector, int row, std::vector<uint8_t>& out) const;
};

// Progress: rows done and the row count.
using MaskProgress = std::function<void(int done, int total)>;

LandMask RasteriseLand(const std::vector<wtbank::GeoLine>& rings,
                       const MaskProgress& progress = {});

}  // namespace kivar
