#include "wtview/wt_plots/vectors.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBarbAngle = 1.22173;  // 70 degrees
constexpr double kHeadAngle = 150 * kPi / 180;

struct Vec {
  double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }

void Add(std::vector<PixelSegment>& out, Vec a, Vec b) { out.push_back({a.x, a.y, b.x, b.y}); }

}  // namespace

BarbCount CountBarbs(double speedKn) {
  int s = static_cast<int>(std::floor(speedKn + 2.5));
  BarbCount c;
  if (s <= 0) return c;
  c.pennants = s / 50;
  c.full = static_cast<int>(std::floor((s - 50 * c.pennants) * 0.1));
  c.half = s % 10 >= 5 ? 1 : 0;
  return c;
}

std::vector<PixelSegment> WindBarbSegments(double x, double y, double direction, double speedKn,
                                           double len, double b, double sp, double latitude,
                                           double offset, double screenScale) {
  std::vector<PixelSegment> out;
  double a = latitude < 0 ? -kBarbAngle : kBarbAngle;
  Vec u{std::sin(direction) / screenScale, -std::cos(direction)};
  Vec v{std::sin(direction + a), -std::cos(direction + a)};
  Vec centre{x, y};
  Vec p = centre + offset * u;
  Vec tip = centre + len * u;
  Add(out, p, tip);
  p = tip;
  BarbCount c = CountBarbs(speedKn);
  for (int k = 0; k < c.pennants; ++k) {
    Add(out, p, p + b * v);
    p = p - sp * u;
    Add(out, p + sp * u + b * v, p);
  }
  if (c.pennants > 0) p = p - 0.6 * sp * u;
  for (int k = 0; k < c.full; ++k) {
    Add(out, p, p + b * v);
    p = p - sp * u;
  }
  if (c.half) {
    if (c.pennants == 0 && c.full == 0) p = p - sp * u;
    Add(out, p, p + 0.5 * b * v);
  }
  return out;
}

std::vector<PixelSegment> ArrowSegments(double x, double y, double len, double direction, int type,
                                        double screenScale) {
  std::vector<PixelSegment> out;
  double h = 0.3 * len;
  double rot = type == 3 || type == 4 || type == 12 ? kPi : 0;
  Vec start{x, y};
  Vec u{std::sin(direction + rot) / screenScale, -std::cos(direction + rot)};
  Vec tip = start + len * u;
  Add(out, start, tip);
  for (double side : {kHeadAngle, -kHeadAngle}) {
    Vec back{std::sin(direction + side) / screenScale, -std::cos(direction + side)};
    Add(out, tip, tip - h * back);
  }
  return out;
}

void ArrowValueOffset(double direction, int& dx, int& dy) {
  if (direction <= kPi / 2) {
    dx = 1;
    dy = 3;
  } else if (direction <= kPi) {
    dx = 1;
    dy = 6;
  } else if (direction <= 3 * kPi / 2) {
    dx = -9;
    dy = 6;
  } else {
    dx = -9;
    dy = 3;
  }
}

VectorLayout ChooseVectorLayout(double stepPx) {
  VectorLayout l;
  l.len = std::clamp(stepPx, 15.0, 35.0);
  if (2.2 * stepPx < l.len) {
    l.thinning = VectorThinning::Dense;
    l.len = 16;
  } else if (l.len > stepPx) {
    l.thinning = VectorThinning::Checkerboard;
    l.len = std::max(15.0, 1.8 * stepPx);
  }
  l.barb = l.len / 2;
  l.spacing = l.barb / 4;
  return l;
}

BarbThinner::BarbThinner(VectorThinning t) : thinning_(t) {
  if (t == VectorThinning::Checkerboard) {
    phase_ = 1;
    modulus_ = 2;
  } else if (t == VectorThinning::Dense) {
    phase_ = 4;
    modulus_ = 4;
  }
}

bool BarbThinner::Shown(int i, int j) {
  if (thinning_ == VectorThinning::None) return true;
  if (j != lastRow_) {
    // The phase changes after every odd row.
    if (lastRow_ % 2 == 1) {
      if (thinning_ == VectorThinning::Checkerboard)
        phase_ = phase_ == 1 ? 0 : 1;
      else
        phase_ = phase_ == 4 ? 2 : 4;
    }
    lastRow_ = j;
  }
  return j % 2 == 1 && (phase_ + i) % modulus_ == 0;
}
