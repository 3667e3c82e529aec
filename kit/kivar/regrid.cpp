/*
 * Samples a decoded field at every point of a directory grid, then fills what stayed empty. Regrid
 * sends a field with latitude rows through SampleRows, which blends the rows around a point with
 * SampleRow, and loose points through RegridLoose, which takes the nearest one within a radius.
 * Both leave NaN where they have no value and count the points out of reach; FillGaps runs last
 * because it wipes out that difference. The row searches are binary, so rows must run from south
 * to north and their longitudes eastward.
 */
#include "kit/kivar/regrid.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kivar {
namespace {

constexpr double kEps = 1e-6;

// Moves lon by whole turns into the circle that begins at start. fmod keeps the sign of its first
// operand, hence the added 360: Wrap(-10, 0) gives 350 and Wrap(5, 350) gives 365.
double Wrap(double lon, double start) {
  double d = std::fmod(lon - start, 360.0);
  if (d < 0) d += 360.0;
  return start + d;
}

// Takes the median gap, so a few missing columns do not stretch the step: longitudes 0, 1, 2, 5, 6
// have the gaps 1, 1, 3, 1 and give 1. A row of fewer than two columns has no gap and gives 360.
double RowStep(const LatitudeRow& row) {
  if (row.lons.size() < 2) return 360;
  std::vector<double> d;
  for (size_t i = 1; i < row.lons.size(); ++i) d.push_back(row.lons[i] - row.lons[i - 1]);
  std::nth_element(d.begin(), d.begin() + d.size() / 2, d.end());
  return d[d.size() / 2];
}

// One more step from the last column must come back to the first, within a hundredth of a step: 0
// to 359 by 1 passes, 0 to 358 does not.
bool RowGlobal(const LatitudeRow& row, double step) {
  return row.lons.size() > 2 && row.lons.back() + step >= row.lons.front() + 360 - 0.01 * step;
}

// A NaN adds neither sum nor weight, so the division by weight shares its part among the values
// present. Once a row has cleared inside, nothing sets it again.
struct Sample {
  double sum = 0, weight = 0;
  bool inside = true;
  void Add(float v, double w) {
    if (w <= 0 || std::isnan(v)) return;
    sum += v * w;
    weight += w;
  }
};

// The value along one row at lon, with its weight share w; sets inside
// false when the row does not reach lon.
void SampleRow(const LatitudeRow& row, double step, bool global, double lon, double w, Sample& s) {
  // A row without weight must not clear inside, since it has no say in the value.
  if (w <= 0) return;
  const double x = Wrap(lon, row.lons.front());
  const size_t n = row.lons.size();
  auto it = std::upper_bound(row.lons.begin(), row.lons.end(), x + kEps);
  size_t k = static_cast<size_t>(it - row.lons.begin());
  if (k == 0) k = 1;
  size_t a = k - 1, b = k;
  double la = row.lons[a], lb;
  if (b >= n) {
    if (std::fabs(x - la) < kEps) {
      s.Add(row.values[a], w);
      return;
    }
    if (!global) {
      s.inside = false;
      return;
    }
    // The last column's eastern neighbour is the first, one turn on: with columns 0 to 359, x =
    // 359.25 gives the last column 0.75 of w and the first 0.25.
    b = 0;
    lb = row.lons.front() + 360;
  } else {
    lb = row.lons[b];
  }
  if (!global && lb - la > 1.5 * step + kEps) {  // a gap inside a partial row
    s.inside = false;
    return;
  }
  const double f = lb > la ? (x - la) / (lb - la) : 0;
  s.Add(row.values[a], w * (1 - f));
  s.Add(row.values[b], w * f);
}

// steps and global run parallel to field.rows, which must not be empty. NaN with inside true means
// the field covers the point but has no value there; inside false means it does not reach it.
float SampleRows(const SourceField& field, const std::vector<double>& steps,
                 const std::vector<bool>& global, double lat, double lon, bool& inside) {
  const auto& rows = field.rows;
  Sample s;
  const double first = rows.front().lat, last = rows.back().lat;
  // Rows stop short of the poles in Gaussian grids: the edge row stands
  // for the last gap.
  const double gap = rows.size() > 1 ? std::fabs(rows[1].lat - rows[0].lat) : 1;
  const double gapN = rows.size() > 1 ? std::fabs(last - rows[rows.size() - 2].lat) : 1;
  if (lat < first - gap - kEps || lat > last + gapN + kEps) {
    inside = false;
    return NAN;
  }
  auto it = std::lower_bound(rows.begin(), rows.end(), lat,
                             [](const LatitudeRow& r, double v) { return r.lat < v; });
  size_t k = static_cast<size_t>(it - rows.begin());
  // On a row, or south of the first one, a single row takes the full weight, so a neighbouring row
  // that falls short cannot put the point outside.
  if (k == 0 || (k < rows.size() && std::fabs(rows[k].lat - lat) < kEps)) {
    const size_t r = std::min(k, rows.size() - 1);
    SampleRow(rows[r], steps[r], global[r], lon, 1, s);
  } else if (k >= rows.size()) {
    SampleRow(rows.back(), steps.back(), global.back(), lon, 1, s);
  } else {
    const double f = (lat - rows[k - 1].lat) / (rows[k].lat - rows[k - 1].lat);
    SampleRow(rows[k - 1], steps[k - 1], global[k - 1], lon, 1 - f, s);
    SampleRow(rows[k], steps[k], global[k], lon, f, s);
  }
  inside = s.inside;
  return s.inside && s.weight > 0 ? static_cast<float>(s.sum / s.weight) : NAN;
}

// Loose points in one-degree buckets for the nearest-point search.
struct Buckets {
  std::unordered_map<int64_t, std::vector<size_t>> cells;
  // Columns stay below 360, so rows 1000 apart cannot share a key.
  static int64_t Key(int row, int col) { return static_cast<int64_t>(row) * 1000 + col; }
  // Wrap can round a tiny negative longitude up to 360 itself; the remainder brings that back to
  // column 0.
  static int Col(double lon) { return static_cast<int>(std::floor(Wrap(lon, 0))) % 360; }
  static int Row(double lat) { return static_cast<int>(std::floor(lat + 90)); }
};

// Distances are in degrees of latitude, with longitude differences shrunk by the cosine of the
// grid point's latitude. best starts at the squared radius, so a point counts only when it is
// closer than that, and of equally near points the first one met stays.
RegridResult RegridLoose(const SourceField& field, const DirectoryGrid& grid, double spacing) {
  Buckets b;
  for (size_t i = 0; i < field.lats.size(); ++i)
    b.cells[Buckets::Key(Buckets::Row(field.lats[i]), Buckets::Col(field.lons[i]))].push_back(i);
  const double radius = 1.5 * std::max(spacing, grid.spacing);
  const int reach = static_cast<int>(std::ceil(radius)) + 1;
  RegridResult out;
  out.values.assign(grid.Points(), NAN);
  for (int j = 1; j <= grid.ny; ++j) {
    const double lat = grid.LatOf(j);
    const double coslat = std::max(0.05, std::cos(lat * M_PI / 180));
    for (int i = 1; i <= grid.nx; ++i) {
      const double lon = grid.LonOf(i);
      double best = radius * radius;
      long found = -1;
      const int r0 = Buckets::Row(lat), c0 = Buckets::Col(lon);
      // Buckets are one degree of longitude wide, which is less distance away from the equator, so
      // more columns are searched: a reach of 3 becomes 6 at 60 degrees. 180 either way is already
      // the whole circle.
      const int creach = std::min(180, static_cast<int>(std::ceil(reach / coslat)));
      for (int dr = -reach; dr <= reach; ++dr)
        for (int dc = -creach; dc <= creach; ++dc) {
          auto it = b.cells.find(Buckets::Key(r0 + dr, ((c0 + dc) % 360 + 360) % 360));
          if (it == b.cells.end()) continue;
          for (size_t p : it->second) {
            // remainder takes the short way round: 359.5 against 0.5 is -1 degree, not 359.
            double dlon = std::remainder(field.lons[p] - lon, 360.0) * coslat;
            double dlat = field.lats[p] - lat;
            double d = dlon * dlon + dlat * dlat;
            if (d < best) {
              best = d;
              found = static_cast<long>(p);
            }
          }
        }
      const size_t at = static_cast<size_t>(j - 1) * grid.nx + (i - 1);
      if (found < 0)
        ++out.outside;
      else
        out.values[at] = field.values[static_cast<size_t>(found)];
    }
  }
  return out;
}

}  // namespace

double SourceSpacing(const SourceField& field) {
  if (field.HasRows()) {
    const auto& rows = field.rows;
    double latGap =
        rows.size() > 1 ? std::fabs(rows[rows.size() / 2].lat - rows[rows.size() / 2 - 1].lat) : 0;
    const double lonStep = RowStep(rows[rows.size() / 2]);
    // A step of 360 is RowStep's answer for a row without gaps, not a spacing, so it is left out.
    return std::max(latGap, lonStep < 360 ? lonStep : 0);
  }
  const Area a = SourceArea(field);
  const double n = std::max<size_t>(1, field.lats.size());
  const double coslat = std::max(0.1, std::cos((a.south + a.north) / 2 * M_PI / 180));
  // The side of the square that each point would have to itself: 400 points over 10 by 10 degrees
  // at the equator give sqrt(100 / 400) = 0.5.
  return std::sqrt((a.north - a.south) * (a.east - a.west) * coslat / n);
}

Area SourceArea(const SourceField& field) {
  Area a;
  if (field.HasRows()) {
    a.south = field.rows.front().lat;
    a.north = field.rows.back().lat;
    const LatitudeRow& mid = field.rows[field.rows.size() / 2];
    const double step = RowStep(mid);
    // The span asked for is 170 degrees, not 180, because rows may end short of the poles.
    if (RowGlobal(mid, step) && a.north - a.south >= 170) {
      a = Area{};
      return a;
    }
    a.global = false;
    a.west = Wrap(mid.lons.front(), 0);
    a.east = a.west + (mid.lons.back() - mid.lons.front());
    return a;
  }
  a.global = false;
  if (field.lats.empty()) return a;
  a.south = *std::min_element(field.lats.begin(), field.lats.end());
  a.north = *std::max_element(field.lats.begin(), field.lats.end());
  // The narrowest span of longitudes holding every point: the widest empty
  // gap between sorted longitudes lies outside it.
  std::vector<double> l;
  for (double v : field.lons) l.push_back(Wrap(v, 0));
  std::sort(l.begin(), l.end());
  // Starts with the gap across 0E. For 5, 10, 350, 355 that is 10, but the gap from 10 to 350 is
  // wider, so west becomes 350 and east 10 + 360 = 370; east may thus exceed 360.
  double gap = l.front() + 360 - l.back();
  size_t after = 0;
  for (size_t i = 1; i < l.size(); ++i)
    if (l[i] - l[i - 1] > gap) {
      gap = l[i] - l[i - 1];
      after = i;
    }
  a.west = l[after];
  a.east = after == 0 ? l.back() : l[after - 1] + 360;
  return a;
}

RegridResult Regrid(const SourceField& field, const DirectoryGrid& grid) {
  RegridResult out;
  if (!field.HasRows()) {
    out = RegridLoose(field, grid, SourceSpacing(field));
  } else {
    std::vector<double> steps;
    std::vector<bool> global;
    // Both depend on the row alone, so they are worked out once here and not again for every grid
    // point.
    for (const LatitudeRow& r : field.rows) {
      steps.push_back(RowStep(r));
      global.push_back(RowGlobal(r, steps.back()));
    }
    out.values.assign(grid.Points(), NAN);
    for (int j = 1; j <= grid.ny; ++j)
      for (int i = 1; i <= grid.nx; ++i) {
        bool inside = true;
        const float v = SampleRows(field, steps, global, grid.LatOf(j), grid.LonOf(i), inside);
        if (!inside) ++out.outside;
        out.values[static_cast<size_t>(j - 1) * grid.nx + (i - 1)] = v;
      }
  }
  out.filled = FillGaps(out.values, grid.nx, grid.ny);
  return out;
}

// Works inward from the known values: 10, NaN, NaN, NaN, 20 in one row becomes 10, 10, NaN, 20, 20
// and then gets 15 in the middle. The grid's edges are not joined, so the first and last columns
// are no neighbours.
size_t FillGaps(GridValues& v, int nx, int ny) {
  std::vector<size_t> front;
  size_t missing = 0;
  for (size_t i = 0; i < v.size(); ++i)
    if (std::isnan(v[i])) ++missing;
  if (missing == 0 || missing == v.size()) return 0;
  size_t filled = 0;
  while (filled < missing) {
    // One ring at a time: the gaps next to a value, from the values before
    // this ring only.
    std::vector<std::pair<size_t, float>> ring;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const size_t at = static_cast<size_t>(j) * nx + i;
        if (!std::isnan(v[at])) continue;
        double sum = 0;
        int n = 0;
        const int di[] = {-1, 1, 0, 0}, dj[] = {0, 0, -1, 1};
        for (int k = 0; k < 4; ++k) {
          const int ii = i + di[k], jj = j + dj[k];
          if (ii < 0 || jj < 0 || ii >= nx || jj >= ny) continue;
          const float w = v[static_cast<size_t>(jj) * nx + ii];
          if (!std::isnan(w)) {
            sum += w;
            ++n;
          }
        }
        if (n > 0) ring.emplace_back(at, static_cast<float>(sum / n));
      }
    if (ring.empty()) break;
    // Written only after the whole scan, so the result does not depend on the order in which cells
    // are visited.
    for (auto& [at, value] : ring) v[at] = value;
    filled += ring.size();
  }
  return filled;
}

}  // namespace kivar
