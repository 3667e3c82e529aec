// Plane curves through given points, smoothed by splines under tension
// (A. K. Cline's method): each coordinate is a spline under tension in the
// polygonal arc length s, with the slopes at both ends given as angles.
//
// On an interval [s_i, s_i+1] of length h each coordinate f solves
// f'''' = sigma^2 f'', so with the curvature coefficients M_i
//   f(s) = M_i sinh(sigma (s_i+1 - s)) / (sigma^2 sinh(sigma h)) + ... ,
// a combination of hyperbolic and linear terms; continuity of f' at the
// inner points and the two end slopes give a symmetric, diagonally dominant
// tridiagonal system for the M_i. sigma is the tension factor scaled by the
// mean interval, (n - 1) / S, so the shape does not depend on the units.
// Small tension gives a cubic spline, large tension nearly the polygon.
#pragma once

#include <vector>

struct CurvePoint {
  double x = 0, y = 0;
};

struct TensionCurve {
  std::vector<double> x, y;     // the points (coincident neighbours merged)
  std::vector<double> s;        // polygonal arc length at each point, s[0] = 0
  std::vector<double> mx, my;   // curvature coefficients
  std::vector<double> ex, den;  // per interval: exp(-sigma h), 1 / (1 - exp(-2 sigma h))
  double sigma = 0;             // scaled tension
  double Length() const { return s.empty() ? 0 : s.back(); }
};

// Fits the curve through n >= 2 points with the given end tangents
// (radians, counter-clockwise from +x). False when fewer than two distinct
// points remain.
bool FitTensionCurve(const CurvePoint* points, int n, double startAngle, double endAngle,
                     double tension, TensionCurve& out);

// The point at t (0 = the first point, 1 = the last), t mapped to arc
// length t * Length(); and the tangent direction there (radians).
CurvePoint CurveAt(const TensionCurve& c, double t);
double CurveAngleAt(const TensionCurve& c, double t);
// The points at t = k / m, k = 0 .. m, in one walk along the curve.
void EvaluateCurve(const TensionCurve& c, int m, std::vector<CurvePoint>& out);

// Tangent estimates from three neighbouring points (the parabola through
// them in arc length): at the first, at the middle and at the last point.
double StartTangent(CurvePoint p0, CurvePoint p1, CurvePoint p2);
double MiddleTangent(CurvePoint p0, CurvePoint p1, CurvePoint p2);
double EndTangent(CurvePoint p0, CurvePoint p1, CurvePoint p2);

// The direction of (dx, dy) in radians as the overlays measure it: 0 when
// both are 0, 0 or pi on the x axis, +-pi/2 on the y axis, otherwise the
// arc tangent moved into the quadrant of (dx, dy).
double VectorAngle(double dy, double dx);
