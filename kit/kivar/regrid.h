// Interpolating a decoded GRIB field onto the directory's grid: bilinear
// between the two latitude rows around a point and along each row
// (wrapping round the globe where the row does), or the nearest loose point
// for projected grids. Values the message lacks (land in a wave field) are
// filled from their neighbours so contours stay quiet there; points the
// message does not cover at all count against it.
#pragma once

#include <string>
#include <vector>

#include "kit/kivar/grib.h"
#include "kit/kivar/grid.h"

namespace kivar {

// A field on the directory grid: row by row from the south, nx per row.
using GridValues = std::vector<float>;

struct RegridResult {
  GridValues values;
  size_t outside = 0;  // grid points the message does not reach
  size_t filled = 0;   // points filled from neighbours
};

// Grid points a message may leave uncovered before it is refused.
constexpr double kCoverageSlack = 0.02;

RegridResult Regrid(const SourceField& field, const DirectoryGrid& grid);

// The native spacing of a field in degrees (the row spacing of a grid, a
// typical distance between loose points), and its extent.
double SourceSpacing(const SourceField& field);
Area SourceArea(const SourceField& field);

// Sets every NaN of a grid to the mean of its neighbours, nearest first;
// returns how many were set. A grid without any value stays NaN.
size_t FillGaps(GridValues& values, int nx, int ny);

}  // namespace kivar
