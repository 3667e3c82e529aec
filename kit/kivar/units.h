// Units and directions shared by the import and the demo.
#pragma once

#include <cmath>
#include <cstdint>

#include "navmath/navmath.h"

namespace kivar {

constexpr double kKnotsPerMetrePerSecond = 3600.0 / kMetresPerNm;
constexpr double kFeetPerMetre = 1 / 0.3048;

// The direction a flow of eastward u and northward v comes from, whole
// degrees clockwise from north (0-359); 0 for a calm.
inline int16_t FromDirection(double u, double v) {
  if (u == 0 && v == 0) return 0;
  double d = std::atan2(-u, -v) / kDegToRad;
  if (d < 0) d += 360;
  return static_cast<int16_t>(std::lround(d) % 360);
}

}  // namespace kivar
