#include "wtview/wt_plots/tension.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The two coefficients of one interval in the continuity equations, for
// x = sigma * h: diagonal (coth x - 1/x) / sigma and off-diagonal
// (1/x - 1/sinh x) / sigma; by their series where x is small enough for the
// direct form to lose digits, otherwise from one exponential.
void IntervalCoefficients(double sigma, double h, double& diag, double& off) {
  const double x = sigma * h;
  if (x < 0.05) {
    const double x2 = x * x;
    diag = h * (1.0 / 3 - x2 / 45 + 2 * x2 * x2 / 945);
    off = h * (1.0 / 6 - 7 * x2 / 360 + 31 * x2 * x2 / 15120);
    return;
  }
  const double e = std::exp(-x), e2 = e * e;
  diag = ((1 + e2) / (1 - e2) - 1 / x) / sigma;
  off = (1 / x - 2 * e / (1 - e2)) / sigma;
}

// Solves the symmetric tridiagonal system (diag, off) for two right-hand
// sides at once; the matrix is diagonally dominant, so no pivoting.
void SolveTridiagonal(const std::vector<double>& diag, const std::vector<double>& off,
                      std::vector<double>& bx, std::vector<double>& by) {
  size_t n = diag.size();
  std::vector<double> c(n);
  double d = diag[0];
  bx[0] /= d;
  by[0] /= d;
  for (size_t i = 1; i < n; ++i) {
    c[i - 1] = off[i - 1] / d;
    d = diag[i] - off[i - 1] * c[i - 1];
    bx[i] = (bx[i] - off[i - 1] * bx[i - 1]) / d;
    by[i] = (by[i] - off[i - 1] * by[i - 1]) / d;
  }
  for (size_t i = n - 1; i-- > 0;) {
    bx[i] -= c[i] * bx[i + 1];
    by[i] -= c[i] * by[i + 1];
  }
}

// The interval holding arc length v, and the offsets into it.
size_t IntervalOf(const TensionCurve& c, double v) {
  auto it = std::upper_bound(c.s.begin(), c.s.end(), v);
  size_t i = it == c.s.begin() ? 0 : static_cast<size_t>(it - c.s.begin()) - 1;
  return std::min(i, c.s.size() - 2);
}

double Direction(CurvePoint a, CurvePoint b) { return std::atan2(b.y - a.y, b.x - a.x); }

}  // namespace

bool FitTensionCurve(const CurvePoint* points, int n, double startAngle, double endAngle,
                     double tension, TensionCurve& out) {
  out = TensionCurve{};
  for (int k = 0; k < n; ++k) {
    if (!out.x.empty() && points[k].x == out.x.back() && points[k].y == out.y.back()) continue;
    double len =
        out.x.empty() ? 0 : std::hypot(points[k].x - out.x.back(), points[k].y - out.y.back());
    out.s.push_back(out.s.empty() ? 0 : out.s.back() + len);
    out.x.push_back(points[k].x);
    out.y.push_back(points[k].y);
  }
  size_t m = out.x.size();
  if (m < 2) return false;
  out.sigma = std::max(tension, 1e-6) * static_cast<double>(m - 1) / out.Length();

  std::vector<double> diag(m, 0), off(m - 1, 0), bx(m, 0), by(m, 0);
  for (size_t i = 0; i + 1 < m; ++i) {
    double h = out.s[i + 1] - out.s[i];
    double d, e;
    IntervalCoefficients(out.sigma, h, d, e);
    diag[i] += d;
    diag[i + 1] += d;
    off[i] = e;
    double dx = (out.x[i + 1] - out.x[i]) / h, dy = (out.y[i + 1] - out.y[i]) / h;
    // Slope continuity: the difference of the chord slopes on both sides.
    bx[i] += dx;
    by[i] += dy;
    bx[i + 1] -= dx;
    by[i + 1] -= dy;
  }
  // End slopes, unit tangents in arc length.
  bx[0] -= std::cos(startAngle);
  by[0] -= std::sin(startAngle);
  bx[m - 1] += std::cos(endAngle);
  by[m - 1] += std::sin(endAngle);
  SolveTridiagonal(diag, off, bx, by);
  out.mx = std::move(bx);
  out.my = std::move(by);
  out.ex.resize(m - 1);
  out.den.resize(m - 1);
  for (size_t i = 0; i + 1 < m; ++i) {
    const double e = std::exp(-out.sigma * (out.s[i + 1] - out.s[i]));
    out.ex[i] = e;
    out.den[i] = 1 / (1 - e * e);
  }
  return true;
}

namespace {

// The point at arc length u into interval i (of length h, w = h - u),
// given eu = exp(-sigma u). The coefficients are the second derivatives at
// the points; the hyperbolic ratios sinh(sigma w) / sinh(sigma h) and
// sinh(sigma u) / sinh(sigma h) are formed from exp(-sigma u) and
// exp(-sigma w), which stay at most 1 however long the interval.
CurvePoint PointInInterval(const TensionCurve& c, size_t i, double u, double eu) {
  const double h = c.s[i + 1] - c.s[i];
  const double w = h - u;
  const double sg = c.sigma;
  double a, b;  // the hyperbolic parts, less their linear interpolation
  if (sg * h < 1e-3) {
    // The cubic limit: (w^3/h - w h) / 6 and the same in u.
    a = (w * w * w / h - w * h) / 6;
    b = (u * u * u / h - u * h) / 6;
  } else {
    const double ew = c.ex[i] / eu, inv = c.den[i], hs = 1 / (sg * sg);
    a = (eu * (1 - ew * ew) * inv - w / h) * hs;
    b = (ew * (1 - eu * eu) * inv - u / h) * hs;
  }
  CurvePoint p;
  p.x = (c.x[i] * w + c.x[i + 1] * u) / h + c.mx[i] * a + c.mx[i + 1] * b;
  p.y = (c.y[i] * w + c.y[i + 1] * u) / h + c.my[i] * a + c.my[i + 1] * b;
  return p;
}

}  // namespace

CurvePoint CurveAt(const TensionCurve& c, double t) {
  if (c.x.size() < 2) return c.x.empty() ? CurvePoint{} : CurvePoint{c.x[0], c.y[0]};
  double v = std::clamp(t, 0.0, 1.0) * c.Length();
  size_t i = IntervalOf(c, v);
  double u = std::clamp(v - c.s[i], 0.0, c.s[i + 1] - c.s[i]);
  return PointInInterval(c, i, u, std::exp(-c.sigma * u));
}

void EvaluateCurve(const TensionCurve& c, int m, std::vector<CurvePoint>& out) {
  out.resize(static_cast<size_t>(std::max(m, 0)) + 1);
  if (c.x.size() < 2 || m < 1) {
    for (CurvePoint& p : out) p = CurveAt(c, 0);
    return;
  }
  // Equal steps of arc length: within an interval exp(-sigma u) is carried
  // from point to point by one factor.
  const double step = c.Length() / m, factor = std::exp(-c.sigma * step);
  const size_t last = c.s.size() - 2;
  size_t i = 0;
  double eu = 1, previousU = -1;
  for (int k = 0; k <= m; ++k) {
    const double v = k == m ? c.Length() : step * k;
    size_t j = i;
    while (j < last && c.s[j + 1] <= v) ++j;
    const double u = std::clamp(v - c.s[j], 0.0, c.s[j + 1] - c.s[j]);
    if (j != i || previousU < 0 || k == m)
      eu = std::exp(-c.sigma * u);
    else
      eu *= factor;
    i = j;
    previousU = u;
    out[static_cast<size_t>(k)] = PointInInterval(c, i, u, eu);
  }
}

double CurveAngleAt(const TensionCurve& c, double t) {
  if (c.x.size() < 2) return 0;
  double v = std::clamp(t, 0.0, 1.0) * c.Length();
  size_t i = IntervalOf(c, v);
  double h = c.s[i + 1] - c.s[i];
  double u = v - c.s[i], w = c.s[i + 1] - v;
  double sg = c.sigma;
  double da, db;  // derivatives of a and b above in s
  double x = sg * h;
  if (x < 1e-3) {
    da = -(3 * w * w / h - h) / 6;
    db = (3 * u * u / h - h) / 6;
  } else {
    double sh = std::sinh(x);
    da = -(std::cosh(sg * w) / sh - 1 / x) / sg;
    db = (std::cosh(sg * u) / sh - 1 / x) / sg;
  }
  double dx = (c.x[i + 1] - c.x[i]) / h + c.mx[i] * da + c.mx[i + 1] * db;
  double dy = (c.y[i + 1] - c.y[i]) / h + c.my[i] * da + c.my[i + 1] * db;
  return std::atan2(dy, dx);
}

double StartTangent(CurvePoint p0, CurvePoint p1, CurvePoint p2) {
  double h1 = std::hypot(p1.x - p0.x, p1.y - p0.y), h2 = std::hypot(p2.x - p1.x, p2.y - p1.y);
  if (h1 == 0 || h2 == 0) return Direction(p0, h1 == 0 ? p2 : p1);
  double t = h1 + h2;
  double c0 = -(2 * h1 + h2) / (h1 * t), c1 = t / (h1 * h2), c2 = -h1 / (h2 * t);
  return std::atan2(c0 * p0.y + c1 * p1.y + c2 * p2.y, c0 * p0.x + c1 * p1.x + c2 * p2.x);
}

double MiddleTangent(CurvePoint p0, CurvePoint p1, CurvePoint p2) {
  double h1 = std::hypot(p1.x - p0.x, p1.y - p0.y), h2 = std::hypot(p2.x - p1.x, p2.y - p1.y);
  if (h1 == 0 || h2 == 0) return Direction(p0, p2);
  double t = h1 + h2;
  double c0 = -h2 / (h1 * t), c1 = (h2 - h1) / (h1 * h2), c2 = h1 / (h2 * t);
  return std::atan2(c0 * p0.y + c1 * p1.y + c2 * p2.y, c0 * p0.x + c1 * p1.x + c2 * p2.x);
}

double EndTangent(CurvePoint p0, CurvePoint p1, CurvePoint p2) {
  double h1 = std::hypot(p1.x - p0.x, p1.y - p0.y), h2 = std::hypot(p2.x - p1.x, p2.y - p1.y);
  if (h1 == 0 || h2 == 0) return Direction(h2 == 0 ? p0 : p1, p2);
  double t = h1 + h2;
  double c0 = h2 / (h1 * t), c1 = -t / (h1 * h2), c2 = (h1 + 2 * h2) / (h2 * t);
  return std::atan2(c0 * p0.y + c1 * p1.y + c2 * p2.y, c0 * p0.x + c1 * p1.x + c2 * p2.x);
}

double VectorAngle(double dy, double dx) {
  if (dx == 0 && dy == 0) return 0;
  if (dy == 0) return dx > 0 ? 0 : kPi;
  if (dx == 0) return dy > 0 ? kPi / 2 : -kPi / 2;
  double a = std::atan(dy / dx);
  if (dx < 0) a += dy > 0 ? kPi : -kPi;
  return a;
}
