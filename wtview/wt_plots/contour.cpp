#include "wtview/wt_plots/contour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/numeric.h"
#include "wtview/wt_plots/tension.h"

namespace {

// The eight neighbour directions 1-8 (index 0 unused): W, NW, N, NE, E, SE,
// S, SW with j growing northwards; d + 4 is the opposite of d.
constexpr int kDi[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kDj[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kWest = 1, kNorth = 3, kEast = 5, kSouth = 7;

// Interior start crossings already passed at the current level: one mark
// per grid point, the level's number, so nothing is cleared between levels.
static_assert(kMaxContourLevels < 256, "a level's mark is one byte");
struct CrossingMarks {
  std::vector<uint8_t> mark;
  uint8_t current = 0;
};

// Walks one contour of level L from the crossing between inside point
// (i, j) and its outside neighbour in direction d, handing every crossing
// point to sink.Point(i, j). Ends at the grid's edge or, in closed mode,
// back at its start. A bound on the steps guards against a grid that
// breaks the walk's invariants (it cannot happen with finite values).
template <typename Sink>
void FollowContour(const GridView& g, float L, int i, int j, int d, bool closedMode,
                   CrossingMarks& marks, Sink& sink) {
  static constexpr int kNext[9] = {0, 2, 3, 4, 5, 6, 7, 8, 1};
  static constexpr int kBack[9] = {0, 5, 6, 7, 8, 1, 2, 3, 4};
  const float* v = g.values;
  const int nx = g.nx, ny = g.ny;
  const long offset[9] = {0, -1, nx - 1, nx, nx + 1, 1, -nx + 1, -nx, -nx - 1};
  long at = static_cast<long>(j - 1) * nx + (i - 1);
  auto emit = [&](int dd) {
    const float z1 = v[at], z2 = v[at + offset[dd]];
    const double f = (static_cast<double>(z1) - L) / (static_cast<double>(z1) - z2);
    sink.Point(i + kDi[dd] * f, j + kDj[dd] * f);
  };
  const int si = i, sj = j, sd = d;
  emit(d);
  int64_t budget = 16 * static_cast<int64_t>(nx) * ny + 64;
  while (--budget > 0) {
    d = kNext[d];
    const int ni = i + kDi[d], nj = j + kDj[d];
    if (ni < 1 || ni > nx || nj < 1 || nj > ny) break;
    if (v[at + offset[d]] >= L) {
      i = ni;
      j = nj;
      at += offset[d];
      d = kBack[d];
      continue;
    }
    if (d % 2 == 0) continue;
    emit(d);
    if (d == kWest) marks.mark[static_cast<size_t>(at)] = marks.current;
    if (closedMode && i == si && j == sj && d == sd) break;
  }
  sink.End();
}

// Every start of one level in the order the contours are drawn: the bottom
// and top rows, the right and left columns, then the interior.
template <typename Sink>
void TraceStarts(const GridView& g, float L, CrossingMarks& marks,
                 const std::vector<uint32_t>& interior, Sink& sink) {
  const int nx = g.nx, ny = g.ny;
  if (nx < 2 || ny < 2) return;
  for (int i = 2; i <= nx; ++i) {
    if (g.At(i - 1, 1) < L && L <= g.At(i, 1)) {
      sink.Start(false);
      FollowContour(g, L, i, 1, kWest, false, marks, sink);
    }
    if (g.At(i, ny) < L && L <= g.At(i - 1, ny)) {
      sink.Start(false);
      FollowContour(g, L, i - 1, ny, kEast, false, marks, sink);
    }
  }
  for (int j = 2; j <= ny; ++j) {
    if (g.At(nx, j - 1) < L && L <= g.At(nx, j)) {
      sink.Start(false);
      FollowContour(g, L, nx, j, kSouth, false, marks, sink);
    }
    if (g.At(1, j) < L && L <= g.At(1, j - 1)) {
      sink.Start(false);
      FollowContour(g, L, 1, j - 1, kNorth, false, marks, sink);
    }
  }
  for (uint32_t at : interior) {
    if (marks.mark[at] == marks.current) continue;
    marks.mark[at] = marks.current;
    sink.Start(true);
    FollowContour(g, L, static_cast<int>(at % nx) + 1, static_cast<int>(at / nx) + 1, kWest, true,
                  marks, sink);
  }
}

// The interior row crossings of every level, in the order the starts are
// searched (row by row, west to east): grid points (i, j) of rows 2 ..
// ny - 1 with value(i - 1, j) < L <= value(i, j), as offsets into the
// grid. One pass over the grid for all levels, each crossing found once.
//
// On a fine grid almost no pair of neighbours has a level between them, so
// the row goes eight points at a time: when all eight lie in the band of
// levels of the point before them (at or above level k - 1, below level k),
// no pair among them crosses a level; only the other blocks are searched
// pair by pair.
typedef float FourFloats __attribute__((vector_size(16)));
typedef int FourInts __attribute__((vector_size(16)));

std::vector<std::vector<uint32_t>> InteriorCrossings(const GridView& g,
                                                     const std::vector<float>& levels) {
  std::vector<std::vector<uint32_t>> out(levels.size());
  const int nx = g.nx;
  const auto band = [&levels](float v) {
    return static_cast<size_t>(std::upper_bound(levels.begin(), levels.end(), v) - levels.begin());
  };
  for (int j = 2; j <= g.ny - 1; ++j) {
    const float* row = g.values + static_cast<size_t>(j - 1) * nx;
    const uint32_t rowAt = static_cast<uint32_t>((j - 1) * nx);
    // Pair (i - 1, i), i 2..nx, 1-based: row[i - 2] and row[i - 1].
    auto pair = [&](int i) {
      const float a = row[i - 2], b = row[i - 1];
      if (!(a < b)) return;
      auto k = std::upper_bound(levels.begin(), levels.end(), a);
      for (; k != levels.end() && *k <= b; ++k)
        out[static_cast<size_t>(k - levels.begin())].push_back(rowAt +
                                                               static_cast<uint32_t>(i - 1));
    };
    int i = 2;
    if (nx >= 9) {
      size_t k = band(row[0]);  // the band of row[i - 2]
      for (; i + 7 <= nx; i += 8) {
        const float lo = k > 0 ? levels[k - 1] : -HUGE_VALF;
        const float hi = k < levels.size() ? levels[k] : HUGE_VALF;
        FourFloats a, b;
        std::memcpy(&a, row + i - 1, sizeof a);
        std::memcpy(&b, row + i + 3, sizeof b);
        const FourInts inside = (a >= lo) & (a < hi) & (b >= lo) & (b < hi);
        if ((inside[0] & inside[1] & inside[2] & inside[3]) != 0) continue;
        for (int p = i; p < i + 8; ++p) pair(p);
        k = band(row[i + 6]);
      }
    }
    for (; i <= nx; ++i) pair(i);
  }
  return out;
}

// Collects raw points for TraceLevel.
struct RawSink {
  std::vector<RawContour> contours;
  void Start(bool closed) {
    contours.emplace_back();
    contours.back().closed = closed;
  }
  void Point(double i, double j) { contours.back().points.push_back({i, j}); }
  void End() {}
};

// The smoothing, the drawing points and the labels of one contour at a
// time, written as cache records.
class ContourPen {
 public:
  ContourPen(const GridGeometry& geo, const ContourSettings& settings, const LandTest& land,
             std::vector<CacheRecord>& out, ContourStats& stats)
      : geo_(geo), settings_(settings), land_(land), out_(out), stats_(stats) {}

  void SetLevel(const std::string& label) { label_ = label; }

  void Start(bool) {
    started_ = false;
    ++stats_.contours;
  }

  void Point(double i, double j) {
    CurvePoint p{static_cast<double>(num::RoundEven(i * 100)),
                 static_cast<double>(num::RoundEven(j * 100))};
    if (!started_) {
      started_ = true;
      buffer_.clear();
      firstChunk_ = true;
      start_ = p;
      buffer_.push_back(p);
      flushedByLast_ = false;
      return;
    }
    const CurvePoint& last = buffer_.back();
    if (std::fabs(last.x - p.x) + std::fabs(last.y - p.y) < kMinPointGap) return;
    buffer_.push_back(p);
    flushedByLast_ = false;
    if (static_cast<int>(buffer_.size()) >= kMaxChunkPoints) {
      Flush();
      flushedByLast_ = true;
    }
  }

  void End() {
    if (started_ && !flushedByLast_) Flush();
    started_ = false;
  }

 private:
  void Flush();
  void StraightPiece();
  // Plot coordinates of a point in hundredths of cells, and its position.
  double PlotX(const CurvePoint& p) const { return (p.x - 100) * geo_.spacing; }
  double PlotY(const CurvePoint& p) const {
    return (p.y - 100) * geo_.spacing + geo_.gridOriginLat * 100.0;
  }
  bool OverLand(const CurvePoint& p) const {
    if (!settings_.landMask || !land_.isLand) return false;
    float lon = static_cast<float>((p.x / 100 - 1) * geo_.spacing + geo_.referenceLongitude);
    float lat = static_cast<float>((p.y / 100 - 1) * geo_.spacing + geo_.gridOriginLat);
    return land_.isLand(lat, lon);
  }
  void Record(int16_t code, const CurvePoint& p, std::string_view text = {}) {
    SetCacheRecord(out_.emplace_back(), code, PlotX(p), PlotY(p), text);
  }

  const GridGeometry& geo_;
  const ContourSettings& settings_;
  const LandTest& land_;
  std::vector<CacheRecord>& out_;
  ContourStats& stats_;
  std::string label_;

  std::vector<CurvePoint> buffer_;
  std::vector<CurvePoint> evaluated_;
  TensionCurve curve_;
  CurvePoint start_;
  bool started_ = false, firstChunk_ = true, flushedByLast_ = false;
  double startSlope_ = 0, previousEndSlope_ = 0;
};

void ContourPen::StraightPiece() {
  if (!OverLand(buffer_[1])) {
    Record(kCacheMove, buffer_[0]);
    Record(kCacheDraw, buffer_[1]);
  }
  if (land_.release) land_.release();
}

void ContourPen::Flush() {
  const size_t n = buffer_.size();
  const bool closed =
      std::fabs(buffer_.back().x - start_.x) + std::fabs(buffer_.back().y - start_.y) <= 7.07;
  double a0 = 0, a1 = 0;
  if (firstChunk_) {
    if (n < 2) return;
    if (n == 2) {
      StraightPiece();
      buffer_.clear();
      firstChunk_ = false;
      return;
    }
    if (n == 3) {
      a0 = VectorAngle(buffer_[1].y - buffer_[0].y, buffer_[1].x - buffer_[0].x);
      a1 = VectorAngle(buffer_[2].y - buffer_[1].y, buffer_[2].x - buffer_[1].x);
    } else if (closed) {
      buffer_.back() = start_;
      a0 = a1 = MiddleTangent(buffer_[n - 2], buffer_[0], buffer_[1]);
    } else {
      a0 = StartTangent(buffer_[0], buffer_[1], buffer_[2]);
      a1 = EndTangent(buffer_[n - 3], buffer_[n - 2], buffer_[n - 1]);
    }
    startSlope_ = a0;
  } else {
    if (n < 2) return;
    a0 = previousEndSlope_;
    if (closed) {
      buffer_.back() = start_;
      a1 = startSlope_;
    } else if (n >= 3) {
      a1 = EndTangent(buffer_[n - 3], buffer_[n - 2], buffer_[n - 1]);
    } else {
      a1 = VectorAngle(buffer_[1].y - buffer_[0].y, buffer_[1].x - buffer_[0].x);
    }
  }
  if (!FitTensionCurve(buffer_.data(), static_cast<int>(n), a0, a1, 1.0, curve_)) {
    buffer_.resize(1);
    firstChunk_ = false;
    return;
  }
  ++stats_.chunks;
  const double measure = curve_.Length() * geo_.spacing * 2 / 500;
  const int m = std::max(2, num::RoundEven(measure / (settings_.smoothing * 0.05)));
  EvaluateCurve(curve_, m, evaluated_);
  previousEndSlope_ = CurveAngleAt(curve_, 1.0);

  Record(kCacheMove, evaluated_[0]);
  bool lifted = false;
  for (int k = 1; k <= m; ++k) {
    const CurvePoint& p = evaluated_[static_cast<size_t>(k)];
    if (OverLand(p)) {
      Record(kCacheMove, p);
      lifted = true;
    } else if (lifted) {
      Record(kCacheMove, p);
      lifted = false;
    } else {
      Record(kCacheDraw, p);
    }
  }

  if (n > 2 && measure > 1 && settings_.labelStyle.length > 0 && !label_.empty()) {
    const int count = num::RoundEven(measure * 0.25 + 1);
    const int gap = count > 0 ? m / count : m;
    for (int q = 1; q <= count; ++q) {
      int k = gap / 2 + (q - 1) * gap + 1;
      if (k > m) break;
      const CurvePoint& p = evaluated_[static_cast<size_t>(k)];
      if (OverLand(p)) continue;
      Record(kCacheLabel, p, label_);
      ++stats_.labels;
    }
  }
  CurvePoint carried = evaluated_.back();
  buffer_.clear();
  buffer_.push_back(carried);
  firstChunk_ = false;
}

// The tests of a centre candidate with value v: every value strictly
// below v for a high, strictly above for a low.
bool Beyond(float w, float v, bool high) { return high ? w < v : w > v; }

// The grid points of a plateau: equal values joined to a candidate.
using PlateauPoints = std::vector<std::pair<int, int>>;

bool InPlateau(const PlateauPoints* p, int i, int j) {
  return p && std::find(p->begin(), p->end(), std::pair{i, j}) != p->end();
}

// Point (i, j) passes for a centre of value v: beyond it, or one of the
// equal values of the candidate's own plateau.
bool Clear(const GridView& g, int i, int j, float v, bool high, const PlateauPoints* plateau) {
  const float w = g.At(i, j);
  return Beyond(w, v, high) || (w == v && InPlateau(plateau, i, j));
}

// Columns from..to of row j (an empty range holds).
bool RowHolds(const GridView& g, int j, int from, int to, float v, bool high,
              const PlateauPoints* plateau) {
  for (int k = std::max(1, from); k <= std::min(g.nx, to); ++k)
    if (!Clear(g, k, j, v, high, plateau)) return false;
  return true;
}

// Rows j - wy .. j + wy other than row j, columns i - wx .. i + wx. The
// rows nearest to j go first: on a fine grid a candidate is most often
// given away by its neighbouring rows.
bool WindowHolds(const GridView& g, int i, int j, float v, int wx, int wy, bool high,
                 const PlateauPoints* plateau) {
  for (int d = 1; d <= wy; ++d) {
    if (j - d >= 1 && !RowHolds(g, j - d, i - wx, i + wx, v, high, plateau)) return false;
    if (j + d <= g.ny && !RowHolds(g, j + d, i - wx, i + wx, v, high, plateau)) return false;
  }
  return true;
}

// The equal values joined to (i, j) across sides and corners, when they
// make a top (high) or a bottom: every point next to them strictly beyond
// v, none farther from (i, j) than the search window, and none on the
// grid's edge (what lies beyond it, across the seam of a global grid, is
// not known). Empty when they do not, or when (i, j) has no equal neighbour.
PlateauPoints Plateau(const GridView& g, int i, int j, bool high, int wx, int wy) {
  const float v = g.At(i, j);
  PlateauPoints points{{i, j}};
  for (size_t k = 0; k < points.size(); ++k) {
    const auto [pi, pj] = points[k];
    if (pi == 1 || pi == g.nx || pj == 1 || pj == g.ny) return {};
    for (int dj = -1; dj <= 1; ++dj)
      for (int di = -1; di <= 1; ++di) {
        const int ni = pi + di, nj = pj + dj;
        if ((di == 0 && dj == 0) || ni < 1 || ni > g.nx || nj < 1 || nj > g.ny) continue;
        const float w = g.At(ni, nj);
        if (Beyond(w, v, high) || InPlateau(&points, ni, nj)) continue;
        if (w != v || std::abs(ni - i) > wx || std::abs(nj - j) > wy) return {};
        points.push_back({ni, nj});
      }
  }
  return points.size() > 1 ? points : PlateauPoints{};
}

// Where a plateau's one mark goes: its point nearest the middle, the
// southernmost then westernmost of equals, whichever point found it.
std::pair<int, int> PlateauMiddle(const PlateauPoints& p) {
  double ci = 0, cj = 0;
  for (const auto& [i, j] : p) ci += i, cj += j;
  ci /= static_cast<double>(p.size());
  cj /= static_cast<double>(p.size());
  std::pair<int, int> best = p.front();
  double bestD = 1e300;
  for (const auto& [i, j] : p) {
    const double d = (i - ci) * (i - ci) + (j - cj) * (j - cj);
    if (d < bestD - 1e-9 ||
        (std::abs(d - bestD) <= 1e-9 && std::pair{j, i} < std::pair{best.second, best.first})) {
      bestD = d;
      best = {i, j};
    }
  }
  return best;
}

}  // namespace

std::vector<RawContour> TraceLevel(const GridView& grid, float level) {
  RawSink sink;
  CrossingMarks marks;
  marks.mark.assign(static_cast<size_t>(std::max(0, grid.nx)) * std::max(0, grid.ny), 0);
  marks.current = 1;
  TraceStarts(grid, level, marks, InteriorCrossings(grid, {level})[0], sink);
  return sink.contours;
}

std::vector<GridCentre> FindCentres(const GridView& g) {
  std::vector<GridCentre> centres;
  const int nx = g.nx, ny = g.ny;
  if (nx < 3 || ny < 2) return centres;
  const int wx = std::clamp(nx / 8, 2, 15), wy = std::clamp(ny / 8, 2, 15);
  // A candidate passes its tests with every other value beyond it; or, when
  // its top (bottom) is a plateau of equal values, with those values let
  // through, and the plateau is marked once, in its middle.
  auto consider = [&](int i, int j, bool high, auto holds) {
    if (holds(nullptr)) {
      centres.push_back({i, j, high});
      return;
    }
    const PlateauPoints plateau = Plateau(g, i, j, high, wx, wy);
    if (plateau.empty() || !holds(&plateau)) return;
    const auto [mi, mj] = PlateauMiddle(plateau);
    const GridCentre c{mi, mj, high};
    if (std::find(centres.begin(), centres.end(), c) == centres.end()) centres.push_back(c);
  };
  for (int j = 1; j <= ny - 1; ++j) {
    int i = 1, run = 0;
    bool rising = !(g.At(1, j) > g.At(2, j));
    const float* row = g.values + static_cast<size_t>(j - 1) * static_cast<size_t>(nx) - 1;
    for (;;) {
      // Four steps at once along a run that keeps rising (or falling) and
      // ends before the last column: what the steps below would do one by one.
      while (i + 3 <= nx - 2) {
        FourFloats here, next;
        std::memcpy(&here, row + i, sizeof here);
        std::memcpy(&next, row + i + 1, sizeof next);
        const FourInts on = rising ? next > here : next < here;
        if ((on[0] & on[1] & on[2] & on[3]) == 0) break;
        i += 4;
        run += 4;
      }
      float v = g.At(i, j);
      bool last = i >= nx - 1;
      float next = g.At(i + 1, j);
      if (rising) {
        if (!last && next > v) {
          ++i;
          ++run;
          continue;
        }
        if (!last && next == v) {
          ++i;
          run = 0;
          continue;
        }
        // West of the run, in the row itself, nothing may reach v either;
        // at the end of the row the last column, never walked, must not.
        consider(i, j, true, [&](const PlateauPoints* p) {
          bool west = run >= wx || RowHolds(g, j, i - wx, i - run - 1, v, true, p);
          bool east = !last || Clear(g, i + 1, j, v, true, p);
          return west && east && WindowHolds(g, i, j, v, wx, wy, true, p);
        });
        rising = false;
      } else {
        if (!last && next < v) {
          ++i;
          ++run;
          continue;
        }
        consider(i, j, false, [&](const PlateauPoints* p) {
          bool west = run >= wx || RowHolds(g, j, i - wx, i - run - 1, v, false, p);
          bool east = (!last || Clear(g, i + 1, j, v, false, p)) &&
                      RowHolds(g, j, i + 2, i + wx, v, false, p);
          return west && east && WindowHolds(g, i, j, v, wx, wy, false, p);
        });
        rising = true;
      }
      run = 1;
      if (last) break;
    }
  }
  return centres;
}

ContourStats ContourGrid(const GridView& grid, const GridGeometry& geometry,
                         const ContourSettings& settings, const ContourLevels& levels,
                         const LandTest& land, std::vector<CacheRecord>& out) {
  ContourStats stats;
  if (grid.nx < 1 || grid.ny < 1 || grid.values == nullptr) return stats;
  if (!levels.levels.empty()) {
    // Room for what a coarse grid gives (two or three records a point, a
    // fine one far fewer) at once: growing by doubling touched twice the
    // memory the records take, page by fresh page. Untouched room costs
    // nothing.
    out.reserve(out.size() +
                std::min<size_t>(static_cast<size_t>(grid.nx) * grid.ny * 3, size_t{1} << 20));
    ContourPen pen(geometry, settings, land, out, stats);
    CrossingMarks marks;
    marks.mark.assign(static_cast<size_t>(grid.nx) * grid.ny, 0);
    const std::vector<std::vector<uint32_t>> interior = InteriorCrossings(grid, levels.levels);
    for (size_t k = 0; k < levels.levels.size(); ++k) {
      float L = levels.levels[k];
      marks.current = static_cast<uint8_t>(k + 1);
      pen.SetLevel(LevelLabel(L, settings.labelStyle, levels.levelMax, levels.levelStep));
      TraceStarts(grid, L, marks, interior[k], pen);
    }
  }
  if (settings.centres) {
    for (const GridCentre& c : FindCentres(grid)) {
      float lon = geometry.referenceLongitude + (c.i - 1) * geometry.spacing;
      float lat = geometry.gridOriginLat + (c.j - 1) * geometry.spacing;
      if (settings.landMask && land.isLand && land.isLand(lat, lon)) continue;
      out.push_back(MakeCacheRecord(kCacheLabel, (lon - geometry.referenceLongitude) * 100.0,
                                    lat * 100.0, c.high ? "H" : "L"));
      ++(c.high ? stats.highs : stats.lows);
    }
  }
  return stats;
}

ContourStats ContourFieldGrid(const ContourGridFile& grid, float referenceLongitude,
                              float gridOriginLat, const LandTest& land,
                              std::vector<CacheRecord>& out) {
  GridView view{grid.values.data(), grid.nx, grid.ny};
  ContourSettings settings;
  settings.smoothing = EffectiveSmoothing(grid.smoothing, grid.nx, grid.spacing);
  settings.labelStyle = StyleTableRow(grid.header.labelStyle);
  settings.centres = grid.header.centres;
  settings.landMask = grid.landMask;
  GridGeometry geo{grid.spacing, referenceLongitude, gridOriginLat};
  return ContourGrid(view, geo, settings,
                     ChooseContourLevels(view, grid.levelMin, grid.levelMax, grid.levelStep), land,
                     out);
}
