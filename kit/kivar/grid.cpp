/*
 * Turns the text of an area and a spacing into the grid that the field files share, or into a
 * reason why it cannot be done. ParseArea normalises the bounds so that east always lies east of
 * west as a number, and MakeGrid relies on this when it counts columns. ChooseSpacing has no
 * limits of its own for rows and columns: it tries candidate spacings through MakeGrid until one
 * is accepted. Outputs are assigned only on success, so a failed call leaves the caller's area,
 * grid or spacing as it was.
 */
#include "kit/kivar/grid.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kivar {
namespace {

// Slack for rounding: degrees where angles are compared, a fraction of one grid step in
// CountAlong.
constexpr double kEps = 1e-6;

// One bound: a signed number, or a number followed by a hemisphere letter.
bool ParseBound(const std::string& text, bool latitude, double& out, std::string& error) {
  const char* s = text.c_str();
  char* end = nullptr;
  double v = std::strtod(s, &end);
  if (end == s) {
    error = "\"" + text + "\" is not a number of degrees";
    return false;
  }
  // In "10E" strtod stops before the E, since an exponent needs digits after it, so the hemisphere
  // letter is left over here.
  std::string rest(end);
  if (!rest.empty()) {
    const char h = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
    // A letter replaces the sign, so "-10S" is refused, as is a longitude letter on a latitude.
    const bool ok =
        rest.size() == 1 && v >= 0 && (latitude ? (h == 'N' || h == 'S') : (h == 'E' || h == 'W'));
    if (!ok) {
      error = "\"" + text + "\" is not a " +
              (latitude ? "latitude (20N, 35.5S, -10)" : "longitude (80W, 10E, -80)");
      return false;
    }
    if (h == 'S' || h == 'W') v = -v;
  }
  if (std::fabs(v) > (latitude ? 90 : 360) + kEps) {
    error = "\"" + text + "\" is beyond " +
            (latitude ? "90 degrees of latitude" : "360 degrees of longitude");
    return false;
  }
  out = v;
  return true;
}

// The separator must occur exactly once with text on both sides, so "20N:" and "1:2:3" both fail.
bool SplitPair(const std::string& text, char sep, std::string& a, std::string& b) {
  const size_t p = text.find(sep);
  if (p == std::string::npos || text.find(sep, p + 1) != std::string::npos) return false;
  a = text.substr(0, p);
  b = text.substr(p + 1);
  return !a.empty() && !b.empty();
}

// Counts points, not steps, and rounds up so that the last point reaches or passes the end: 45
// degrees at 2 give 22.5, so 23 steps and 24 points. Subtracting kEps keeps a quotient a hair
// above a whole number from adding a point.
int CountAlong(double from, double to, double spacing) {
  return static_cast<int>(std::ceil((to - from) / spacing - kEps)) + 1;
}

}  // namespace

bool SpacingFits(double spacing) {
  int tenths = 0;
  return SpacingDigitsOf(spacing, tenths);
}

std::string SpacingAdvice(double spacing) {
  std::string advice = "use tenths of a degree from 0.1 to 9.9, or 1.25";
  if (std::fabs(spacing - 1.2) < kEps) advice += "; 1.2 itself would read as 1.25";
  return advice;
}

bool ParseArea(const std::string& text, Area& out, std::string& error) {
  if (text == "global" || text == "GLOBAL") {
    out = Area{};
    return true;
  }
  std::string lats, lons, s, n, w, e;
  if (!SplitPair(text, ',', lats, lons) || !SplitPair(lats, ':', s, n) ||
      !SplitPair(lons, ':', w, e)) {
    error =
        "the area \"" + text + "\" is not \"global\" or SOUTH:NORTH,WEST:EAST (20N:65N,80W:10E)";
    return false;
  }
  Area a;
  a.global = false;
  double west = 0, east = 0;
  if (!ParseBound(s, true, a.south, error) || !ParseBound(n, true, a.north, error) ||
      !ParseBound(w, false, west, error) || !ParseBound(e, false, east, error))
    return false;
  if (a.north <= a.south) {
    error = "the area's north " + FormatLat(a.north) + " is not north of its south " +
            FormatLat(a.south);
    return false;
  }
  // Signed input comes into [0, 360): -80 becomes 280. The second addition catches a bound that
  // lies below -360 by no more than the tolerance.
  a.west = std::fmod(west + 360.0, 360.0);
  if (a.west < 0) a.west += 360.0;
  a.east = std::fmod(east + 360.0, 360.0);
  if (a.east < 0) a.east += 360.0;
  // Eastward from west to east, across 0 or 180 as needed.
  if (a.east <= a.west + kEps) a.east += 360.0;
  out = a;
  return true;
}

bool MakeGrid(const Area& area, double spacing, DirectoryGrid& out, std::string& error,
              double globalRefLon) {
  char buf[200];
  if (!SpacingFits(spacing)) {
    std::snprintf(buf, sizeof buf, "a spacing of %g degrees cannot be written: %s", spacing,
                  SpacingAdvice(spacing).c_str());
    error = buf;
    return false;
  }
  DirectoryGrid g;
  g.spacing = spacing;
  g.area = area;
  g.originLat = area.south;
  g.ny = CountAlong(area.south, area.north, spacing);
  // CountAlong overshoots by less than one step, so dropping one row is enough. From -90 to 90 at
  // 0.7 degrees it gives 259 rows, the last at 90.6; the grid then ends at 89.9.
  if (g.LatOf(g.ny) > 90 + kEps) --g.ny;  // a pole row that would pass the pole
  if (area.global) {
    // The inner fmod keeps the sign, so adding a turn and wrapping again is what brings -30 to
    // 330.
    g.refLon = std::fmod(std::fmod(globalRefLon, 360.0) + 360.0, 360.0);
    const int whole = CountAlong(0, 360, spacing);
    const int wanted = CountAlong(0, 360 + kGlobalOverlapDeg, spacing);
    const int rowRoom = (kContourMaxGeometry - g.ny) / 100;
    // The overlap shrinks to what the limits leave, but never below the full circle; if even that
    // is too wide, the column check below fails. At 2.5 degrees the full circle takes 145 columns
    // and the overlap raises that to 169 if there is room.
    g.nx = std::max(whole, std::min({wanted, kContourMaxColumns, rowRoom}));
  } else {
    g.refLon = area.west;
    g.nx = CountAlong(area.west, area.east, spacing);
  }
  const char* what = area.global ? "the whole globe" : "the area";
  if (g.ny > kContourMaxRows) {
    std::snprintf(buf, sizeof buf,
                  "%s at %g degrees needs %d rows; at most %d fit: choose a coarser spacing or a "
                  "smaller area",
                  what, spacing, g.ny, kContourMaxRows);
    error = buf;
    return false;
  }
  // Columns and rows also share one limit as the combined number nx * 100 + ny, so more rows can
  // leave room for fewer columns.
  if (g.nx > kContourMaxColumns || g.nx * 100 + g.ny > kContourMaxGeometry) {
    std::snprintf(buf, sizeof buf,
                  "%s at %g degrees needs %d columns of %d rows; at most %d columns fit: choose a "
                  "coarser spacing or a narrower area",
                  what, spacing, g.nx, g.ny,
                  std::min(kContourMaxColumns, (kContourMaxGeometry - g.ny) / 100));
    error = buf;
    return false;
  }
  // Too few columns is the one failure that a finer spacing cures, hence the opposite advice.
  if (g.nx < kContourMinColumns) {
    std::snprintf(buf, sizeof buf,
                  "%s at %g degrees has %d columns; the field files need at least %d: choose a "
                  "finer spacing or a wider area",
                  what, spacing, g.nx, kContourMinColumns);
    error = buf;
    return false;
  }
  out = g;
  return true;
}

bool ChooseSpacing(const Area& area, double sourceSpacing, double& spacing, std::string& error) {
  std::vector<double> candidates;
  for (int t = 1; t <= 99; ++t) {
    candidates.push_back(t / 10.0);
    // Inserted here to keep the list ascending, which both searches below depend on. Spacings that
    // cannot be written are left for MakeGrid to refuse.
    if (t == 12) candidates.push_back(1.25);
  }
  DirectoryGrid g;
  std::string why;
  // The slack lets a candidate equal to the source's spacing pass. A source spacing of 0 or less
  // sets no lower bound.
  const double floorSpacing = sourceSpacing > 0 ? sourceSpacing - kEps : 0;
  // A global grid keeps its rows on whole fractions of the half circle.
  auto tidy = [&](double s) { return !area.global || std::fabs(std::remainder(90.0, s)) < kEps; };
  // Going upwards, the first hit is the finest one not finer than the source. For a global area
  // 2.5 passes tidy, as 90 is 36 steps, while 0.7 leaves a remainder and is skipped.
  for (double s : candidates)
    if (s >= floorSpacing && tidy(s) && MakeGrid(area, s, g, why)) {
      spacing = s;
      return true;
    }
  // Reached when nothing at or above the source's spacing fits, as with a small area short of
  // columns. Going downwards stays as close to the source as possible.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
    if (*it < floorSpacing && tidy(*it) && MakeGrid(area, *it, g, why)) {
      spacing = *it;
      return true;
    }
  error = "no spacing fits this area into the field files (at most " +
          std::to_string(kContourMaxRows) + " rows and " + std::to_string(kContourMaxColumns) +
          " columns, at least " + std::to_string(kContourMinColumns) +
          " columns): choose another --area";
  return false;
}

std::string FormatLat(double lat) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%c", std::fabs(lat), lat < 0 ? 'S' : 'N');
  return buf;
}

std::string FormatLon(double lon) {
  // Brings any longitude into (-180, 180]: 280 becomes -80 and prints as 80.0W, 370 prints as
  // 10.0E, and -180 prints as 180.0E.
  double l = std::fmod(lon, 360.0);
  if (l > 180) l -= 360;
  if (l <= -180) l += 360;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%c", std::fabs(l), l < 0 ? 'W' : 'E');
  return buf;
}

// For a limited area the bounds printed are those asked for; the last row and column may lie up to
// a step beyond them.
std::string DescribeGrid(const DirectoryGrid& g) {
  char buf[200];
  if (g.area.global)
    std::snprintf(buf, sizeof buf, "global at %g deg, %d x %d points from %s", g.spacing, g.nx,
                  g.ny, FormatLon(g.refLon).c_str());
  else
    std::snprintf(buf, sizeof buf, "%s to %s, %s to %s at %g deg, %d x %d points",
                  FormatLat(g.area.south).c_str(), FormatLat(g.area.north).c_str(),
                  FormatLon(g.area.west).c_str(), FormatLon(g.area.east).c_str(), g.spacing, g.nx,
                  g.ny);
  return buf;
}

}  // namespace kivar
