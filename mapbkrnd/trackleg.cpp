#include "mapbkrnd/trackleg.h"

#include <cmath>

#include "devices/graphics.h"
#include "navmath/navmath.h"

namespace {

// Patterns of styles 1-8; 5-8 also draw a parallel one pixel to the right
// (course + 90); 9 is a corridor two pixels to each side with end caps.
constexpr uint16_t kPatterns[4] = {0xFFFF, 0xCCCC, 0xF0F0, 0xFF00};

constexpr int kMostSteps = 100000;  // a wild step cannot make the walk endless

}  // namespace

float PixelWidth(int pixels) { return static_cast<float>(gfx::WindowX(pixels) - gfx::WindowX(0)); }

void CircleOrPoint(double x, double y, double radius, int colour) {
  if (radius > 0)
    gfx::Circle(x, y, radius, colour);
  else
    gfx::Pset(x, y, colour);
}

void CircleOrPointAt(float lat, float lon, double radius, int colour) {
  CircleOrPoint(ToMinutes(lon), ToMinutes(lat), radius, colour);
}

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
  const double x1 = ToMinutes(lon1), y1 = ToMinutes(lat1);
  const double x2 = ToMinutes(lon2), y2 = ToMinutes(lat2);
  if (style >= 1 && style <= 4) {
    gfx::Line(x1, y1, x2, y2, colour, kPatterns[style - 1]);
  } else if (style >= 5 && style <= 9) {
    const int pixels = style == 9 ? 2 : 1;
    const float d = PixelWidth(pixels);
    const float theta = RhumbCourseDistance(lat1, lon1, lat2, lon2).courseDeg;
    float a1Lat, a1Lon, a2Lat, a2Lon;
    RhumbStep(lat1, lon1, d, d, theta + 90, crossesDateline, a1Lat, a1Lon);
    RhumbStep(lat2, lon2, d, d, theta + 90, crossesDateline, a2Lat, a2Lon);
    if (style < 9) {
      const uint16_t pattern = kPatterns[style - 5];
      gfx::Line(ToMinutes(a1Lon), ToMinutes(a1Lat), ToMinutes(a2Lon), ToMinutes(a2Lat), colour,
                pattern);
      gfx::Line(x1, y1, x2, y2, colour, pattern);
    } else {
      float b1Lat, b1Lon, b2Lat, b2Lon;
      RhumbStep(lat1, lon1, d, d, theta - 90, crossesDateline, b1Lat, b1Lon);
      RhumbStep(lat2, lon2, d, d, theta - 90, crossesDateline, b2Lat, b2Lon);
      const double a1x = ToMinutes(a1Lon), a1y = ToMinutes(a1Lat);
      const double a2x = ToMinutes(a2Lon), a2y = ToMinutes(a2Lat);
      const double b1x = ToMinutes(b1Lon), b1y = ToMinutes(b1Lat);
      const double b2x = ToMinutes(b2Lon), b2y = ToMinutes(b2Lat);
      gfx::Line(a1x, a1y, a2x, a2y, colour);
      gfx::Line(b1x, b1y, b2x, b2y, colour);
      gfx::Line(a1x, a1y, b1x, b1y, colour);
      gfx::Line(b2x, b2y, a2x, a2y, colour);
    }
  }
  CircleOrPointAt(lat1, lon1, radius, colour);
  CircleOrPointAt(lat2, lon2, radius, colour);
}
