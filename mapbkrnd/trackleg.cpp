#include "mapbkrnd/trackleg.h"

#include <cmath>

#include "devices/graphics.h"
#include "navmath/navmath.h"

namespace {

// Patterns of styles 1-8; 5-8 also draw a parallel one pixel to the right
// (course + 90); 9 is a corridor two pixels to each side with end caps.
constexpr uint16_t kPatterns[4] = {0xFFFF, 0xCCCC, 0xF0F0, 0xFF00};

constexpr int kMostSteps = 100000;  // a wild step cannot make the walk endless

void EndCircle(float lat, float lon, float radius, int colour) {
  if (radius > 0)
    gfx::Circle(lon * 60.0, lat * 60.0, radius, colour);
  else
    gfx::Pset(lon * 60.0, lat * 60.0, colour);
}

}  // namespace

void RhumbStep(float lat0, float lon0, float step, float distance, float course,
               float crossesDateline, float& lat, float& lon) {
  float s = step / kEarthRadiusM * kMetresPerNm;
  const float t = distance / kEarthRadiusM * kMetresPerNm;
  float phi = lat0 * kDegToRad, lambda = lon0 * kDegToRad;
  const float theta = course * kDegToRad;
  double steps = step > 0 ? std::floor(distance / step) + 1 : 1;
  if (!(steps >= 1)) steps = 1;
  if (steps > kMostSteps) {
    steps = kMostSteps;
    s = t / kMostSteps;
  }
  const int n = static_cast<int>(steps);
  for (int i = 1; i <= n; ++i) {
    if (i == n) s = t - (n - 1) * s;
    float phi2 = phi + s * std::cos(theta);
    float lambda2 = lambda + s * std::sin(theta) / std::cos(phi2);
    phi = phi2;
    lambda = lambda2;
  }
  lat = phi * kRadToDeg;
  lon = lambda * kRadToDeg;
  if (lon < 0 && crossesDateline != 0) lon += 360;
  if (lon < -180) lon += 360;
}

void DrawTrackLeg(float lat1, float lon1, float lat2, float lon2, float radius, int colour,
                  int style, float crossesDateline) {
  const double x1 = lon1 * 60.0, y1 = lat1 * 60.0, x2 = lon2 * 60.0, y2 = lat2 * 60.0;
  if (style >= 1 && style <= 4) {
    gfx::Line(x1, y1, x2, y2, colour, kPatterns[style - 1]);
  } else if (style >= 5 && style <= 9) {
    const int pixels = style == 9 ? 2 : 1;
    const float d = static_cast<float>(gfx::WindowX(pixels) - gfx::WindowX(0));
    const float theta = RhumbCourseDistance(lat1, lon1, lat2, lon2).courseDeg;
    float a1Lat, a1Lon, a2Lat, a2Lon;
    RhumbStep(lat1, lon1, d, d, theta + 90, crossesDateline, a1Lat, a1Lon);
    RhumbStep(lat2, lon2, d, d, theta + 90, crossesDateline, a2Lat, a2Lon);
    if (style < 9) {
      const uint16_t pattern = kPatterns[style - 5];
      gfx::Line(a1Lon * 60.0, a1Lat * 60.0, a2Lon * 60.0, a2Lat * 60.0, colour, pattern);
      gfx::Line(x1, y1, x2, y2, colour, pattern);
    } else {
      float b1Lat, b1Lon, b2Lat, b2Lon;
      RhumbStep(lat1, lon1, d, d, theta - 90, crossesDateline, b1Lat, b1Lon);
      RhumbStep(lat2, lon2, d, d, theta - 90, crossesDateline, b2Lat, b2Lon);
      gfx::Line(a1Lon * 60.0, a1Lat * 60.0, a2Lon * 60.0, a2Lat * 60.0, colour);
      gfx::Line(b1Lon * 60.0, b1Lat * 60.0, b2Lon * 60.0, b2Lat * 60.0, colour);
      gfx::Line(a1Lon * 60.0, a1Lat * 60.0, b1Lon * 60.0, b1Lat * 60.0, colour);
      gfx::Line(b2Lon * 60.0, b2Lat * 60.0, a2Lon * 60.0, a2Lat * 60.0, colour);
    }
  }
  EndCircle(lat1, lon1, radius, colour);
  EndCircle(lat2, lon2, radius, colour);
}
