#include "wtview/wt_plots/overlays.h"

#include <algorithm>
#include <cmath>

#include "devices/files.h"
#include "devices/graphics.h"
#include "devices/numeric.h"
#include "devices/services.h"
#include "mapbkrnd/labels.h"
#include "navmath/navmath.h"
#include "records/config.h"
#include "strutil/strutil.h"
#include "ui/ptext.h"
#include "wtview/wt_plots/contour.h"
#include "wtview/wt_plots/contourlevels.h"
#include "wtview/wt_plots/stations.h"
#include "wtview/wt_plots/vectors.h"

namespace {

// A field file holds at most 32767 records; a cache of a fine grid more.
constexpr int32_t kFieldFileLimit = 32767 * kFieldRecordBytes;
constexpr int32_t kCacheFileLimit = 16 * 1024 * 1024;

constexpr double kJumpPlot = 1200;       // 12 degrees
constexpr double kLongJumpPlot = 18000;  // 180 degrees
constexpr double kReplayJumpPlot = 600;  // 6 degrees
constexpr double kWideChartDeg = 120;
constexpr double kTurnPlot = 36000;  // 360 degrees

// Labels of the overlays: font size 3, 6 pixels a character.
constexpr int kLabelSize = 3, kLabelAdvance = 6, kLabelBandStyle = 3;

uint16_t Pattern(int style) {
  return kSlotLinePatterns[static_cast<size_t>(std::clamp(style, 1, 3))];
}

// The text clip rectangle of the chart viewport, for labels cut at its edge.
void ClipToChart(const ScreenLayout& l) {
  dev::SetClipRect(l.chartRight, l.chartLeft, l.chartBottom, l.chartTop);
}

bool Visible(const PlotPen& p, double x, double y) {
  return !((p.x < p.left && x < p.left) || (p.x > p.right && x > p.right) ||
           (p.y < p.low && y < p.low) || (p.y > p.high && y > p.high));
}

// A pen step with a jump limit, and the wide-chart dashes of whole segments.
void PenStep(OverlayPass& pass, int pen, int style, double x, double y, double jumpLimit,
             int colour) {
  PlotPen& p = pass.pen;
  if (pen == 0) {
    p.segments = 0;
  } else if (std::fabs(x - p.x) < jumpLimit) {
    ++p.segments;
    const int q = p.segments;
    if (pass.span <= kWideChartDeg || style <= 1) {
      if (Visible(p, x, y))
        gfx::Line(p.x, p.y, x, y, colour, Pattern(pass.span <= kWideChartDeg ? style : 1));
    } else {
      int run = style == 2 ? 4 : 2;
      if ((q / run) % 2 == 0) {
        if (Visible(p, x, y)) gfx::Line(p.x, p.y, x, y, colour);
      } else if ((q + 1) % run != 0) {
        return;  // inside a gap the pen stays behind
      }
    }
  }
  p.x = x;
  p.y = y;
}

using str::TrimLeft;
using str::TrimRight;

struct ScreenLabel {
  std::string text;
  int x = 0, y = 0;
};

// Screen position of a plot point with the overlay window set.
int ScreenColumn(const ScreenLayout& l, double x) {
  return num::Trunc(gfx::ViewColumn(x) + l.chartLeft);
}
int ScreenRow(const ScreenLayout& l, double y) { return num::Trunc(gfx::ViewRow(y) + l.chartTop); }

void DrawLabels(const ScreenLayout& l, const std::vector<ScreenLabel>& labels, int colour,
                int style, bool insideOnly) {
  for (const ScreenLabel& s : labels) {
    if (insideOnly &&
        !(l.chartLeft < s.x && s.x < l.chartRight && l.chartTop < s.y && s.y < l.chartBottom))
      continue;
    DrawChartLabel(l, TrimLeft(s.text), s.x, s.y, colour, kLabelSize, kLabelAdvance, style);
  }
}

void DrawSegments(const ScreenLayout& l, const std::vector<PixelSegment>& segs, int colour) {
  gfx::StateGuard guard;
  gfx::ResetWindow();  // screen pixels, still clipped to the chart viewport
  for (const PixelSegment& s : segs)
    gfx::Line(s.x1 + l.chartLeft, s.y1 + l.chartTop, s.x2 + l.chartLeft, s.y2 + l.chartTop, colour);
}

void Note(OverlayPass& pass, const std::string& line) {
  if (pass.messages.size() < 4) pass.messages.push_back(line);
}

void ShowMessages(const OverlayPass& pass, const ChartState& chart, const ScreenLayout& l) {
  if (pass.messages.empty()) return;
  gfx::StateGuard guard;
  SetChartWindow(chart, l);
  ClipToChart(l);
  int y = l.chartBottom - 4;
  for (const std::string& m : pass.messages) {
    DrawChartLabel(l, m, l.chartLeft + 4, y, 12, kLabelSize, kLabelAdvance, kLabelBandStyle);
    y -= 9;
  }
}

std::string BareName(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool ReadFieldFile(const std::string& path, std::string& bytes) {
  bool truncated = false;
  return dev::FileExists(path) && dev::ReadHead(path, kFieldFileLimit, bytes, truncated) == 0;
}

// maptxt.dat read and parsed (records/config), then held to its ranges.
bool ReadWeatherMap(const std::string& directory, MapText& map) {
  MapText read;
  if (!ReadMapText(directory, read) || !MapTextInRange(read)) return false;
  map = read;
  return true;
}

void SetPenBounds(PlotPen& p, const ScreenLayout& l) {
  const double w = l.chartRight - l.chartLeft, h = l.chartBottom - l.chartTop;
  const double x0 = gfx::WindowX(-2), x1 = gfx::WindowX(w + 2);
  const double y0 = gfx::WindowY(-2), y1 = gfx::WindowY(h + 2);
  p.left = std::min(x0, x1);
  p.right = std::max(x0, x1);
  p.low = std::min(y0, y1);
  p.high = std::max(y0, y1);
}

std::string HighMark(int colour) {
  return "C" + std::to_string(colour) + "L3U5R1L4R1D11L1R4L1U5R5D5L1R4L1U11R1L4R1D5L4";
}

std::string LowMark(int colour) { return "C" + std::to_string(colour) + "U5L1R4L1D10R7D2L9U7"; }

bool LoadMaskSector(int sector, std::vector<uint16_t>& lsx, std::vector<uint16_t>& lsdat) {
  // A sector holds 902 index words and at most 65535 run words.
  constexpr int32_t kIndexLimit = 2 * 1024, kRunsLimit = 2 * 65536;
  std::string x, d;
  bool truncated = false;
  const std::string folder = "\\kivar\\";
  if (!dev::FileExists(folder + MaskIndexName(sector))) return false;
  if (dev::ReadHead(folder + MaskIndexName(sector), kIndexLimit, x, truncated) != 0) return false;
  if (dev::ReadHead(folder + MaskRunsName(sector), kRunsLimit, d, truncated) != 0) return false;
  lsx = ParseMaskWords(x);
  lsdat = ParseMaskWords(d);
  return true;
}

void SetOverlayWindow(const ChartState& chart, const ScreenLayout& l) {
  float west = chart.westDeg < 0 ? chart.westDeg + 360 : chart.westDeg;
  float east = chart.eastDeg < 0 ? chart.eastDeg + 360 : chart.eastDeg;
  if (east < west) east += 360;
  float x1, y1, x2, y2;
  LatLonToPlot(chart, chart.northDeg, west, x1, y1);
  LatLonToPlot(chart, chart.southDeg, east, x2, y2);
  gfx::SetViewport(l.chartLeft, l.chartTop, l.chartRight, l.chartBottom);
  gfx::SetWindow(x1, y1, x2, y2, true);
}

void DrawPlotSegment(OverlayPass& pass, int pen, int style, double x, double y, bool longJumps,
                     int colour) {
  PenStep(pass, pen, style, x, y, longJumps ? kLongJumpPlot : kJumpPlot, colour);
}

std::vector<double> GlobeCopies(const OverlayPass& pass, double x0, double x1) {
  std::vector<double> out = {0};
  if (pass.map.gridLonExtent < 360) return out;
  // Copies only where the grid itself does not reach: west of it and east.
  const PlotPen& p = pass.pen;
  for (double k : {-1.0, 1.0, 2.0}) {
    const double off = k * kTurnPlot;
    const bool needed = off < 0 ? p.left < x0 : p.right > x1;
    if (needed && x1 + off >= p.left && x0 + off <= p.right) out.push_back(off);
  }
  return out;
}

void ReplayContourCache(OverlayPass& pass, const ScreenLayout& l,
                        const std::vector<CacheRecord>& records, int colour, int style,
                        int labelStride, double xOffset) {
  SetPenBounds(pass.pen, l);
  std::vector<ScreenLabel> labels;
  std::vector<const CacheRecord*> centres;
  int candidates = 0;
  bool lastRetained = false;
  const int stride = std::max(1, labelStride);
  for (const CacheRecord& r : records) {
    const double x = r.x + xOffset, y = r.y;
    switch (r.code) {
      case kCacheMove: PenStep(pass, 0, style, x, y, kReplayJumpPlot, colour); break;
      case kCacheDraw: PenStep(pass, 1, style, x, y, kReplayJumpPlot, colour); break;
      case kCacheLabel:
        if (r.IsHigh() || r.IsLow()) {
          centres.push_back(&r);
          break;
        }
        lastRetained = ++candidates % stride == 0;
        if (lastRetained) {
          std::string text = TrimRight(r.Text());
          labels.push_back(
              {text, ScreenColumn(l, x) - 4 * static_cast<int>(text.size()), ScreenRow(l, y) + 4});
        }
        break;
      case kCacheLabelMore:
        if (lastRetained && !labels.empty()) labels.back().text += TrimRight(r.Text());
        break;
      default: break;
    }
  }
  {
    gfx::StateGuard guard;
    ClipToChart(l);
    DrawLabels(l, labels, colour, style, true);
  }
  for (const CacheRecord* c : centres) {
    gfx::SetLastPoint(c->x + xOffset, c->y);
    gfx::Draw(c->IsHigh() ? HighMark(colour) : LowMark(colour));
  }
}

// A cache read straight into its records (they have the file's layout):
// true when it can be replayed. One that ends in a partial record, is
// longer than the chart reads or shrinks while read is contoured again.
bool ReadContourCacheFile(const std::string& name, std::vector<CacheRecord>& records) {
  int16_t handle = 0, error = 0;
  dev::FileOpen(name, 0, 0, handle, error);
  if (error) return false;
  const int64_t length = dev::HandleLength(handle);
  bool whole = length >= 0 && length <= kCacheFileLimit && length % kFieldRecordBytes == 0;
  if (whole) {
    records.resize(static_cast<size_t>(length) / sizeof(CacheRecord));
    const int32_t want = static_cast<int32_t>(length);
    int32_t got = 0;
    if (want > 0) dev::FileRead(handle, records.data(), want, got, error);
    whole = got == want;
  }
  dev::FileClose(handle);
  return whole && CheckContourCache(records, static_cast<size_t>(length)).Replayable();
}

void DrawContourProduct(OverlayPass& pass, const ChartState& chart, const ScreenLayout& l,
                        const std::string& path, std::string_view bytes, int style, int colour) {
  ContourGridFile grid;
  FieldReadResult read = ParseContourGridFile(bytes, grid);
  if (!read.Usable() || grid.values.empty()) {
    Note(pass, BareName(path) + ": " + read.message);
    return;
  }
  pass.lastSpacing = grid.spacing;
  pass.lastNx = grid.nx;
  pass.span = std::fabs(chart.eastDeg - chart.westDeg);
  const int labelStride = LabelStride(pass.span, grid.spacing);

  const std::string cacheName = ContourCacheName(path);
  std::vector<CacheRecord> records;
  bool fromCache = false;
  if (!cacheName.empty() && dev::FileExists(cacheName) &&
      dev::FileModifiedTime(cacheName) >= dev::FileModifiedTime(path)) {
    fromCache = ReadContourCacheFile(cacheName, records);
  }
  if (!fromCache) {
    records.clear();
    LandTest land;
    land.isLand = [&pass](float lat, float lon) {
      return LandSeaLookup(pass.landSea, lat, lon, LoadMaskSector) != 0;
    };
    land.release = [&pass] { ReleaseLandSea(pass.landSea); };
    ContourFieldGrid(grid, pass.map.referenceLongitude, pass.map.gridOriginLat, land, records);
    // A cache that cannot be written only means contouring again next time;
    // it is derived data, so it skips the trip to the disk: one lost in a
    // crash is contoured again, one cut short is told by its partial record.
    if (!cacheName.empty())
      dev::ReplaceFile(cacheName, FormatContourCache(records), dev::FileSync::kUnsynced);
  }
  SetPenBounds(pass.pen, l);
  const double east = (grid.nx - 1) * grid.spacing * 100.0;
  for (double off : GlobeCopies(pass, 0, east))
    ReplayContourCache(pass, l, records, colour, style, labelStride, off);
}

void DrawWindBarb(const ScreenLayout& l, double x, double y, double direction, double speed,
                  double len, double barb, double spacing, double latitude, double offset,
                  int colour, float screenScale) {
  DrawSegments(
      l,
      WindBarbSegments(x, y, direction, speed, len, barb, spacing, latitude, offset, screenScale),
      colour);
}

void DrawArrow(const ScreenLayout& l, double x, double y, double len, int value, double direction,
               int type, int colour, float screenScale) {
  DrawSegments(l, ArrowSegments(x, y, len, direction, type, screenScale), colour);
  if (type != kTypeArrowsValued) return;
  std::string text = std::to_string(value);
  if (text == "0") return;
  int dx = 0, dy = 0;
  ArrowValueOffset(direction, dx, dy);
  DrawText(text, num::RoundEven(x) + l.chartLeft + dx, num::RoundEven(y) + l.chartTop + dy, colour,
           3, 0, 6, 0);
}

void DrawVectorGrid(OverlayPass& pass, const ChartState& chart, const ScreenLayout& l,
                    std::string_view bytes, int type, int colour) {
  VectorGridFile grid;
  FieldReadResult read = ParseVectorGridFile(bytes, grid);
  if (!read.Usable()) {
    Note(pass, "vector grid: " + read.message);
    return;
  }
  const double spacing = grid.Spacing();
  const double stepPx =
      (gfx::ViewColumn(grid.spacingHundredths) - gfx::ViewColumn(0)) * pass.screenScale * 0.8;
  const VectorLayout layout = ChooseVectorLayout(stepPx);
  BarbThinner thinner(layout.thinning);
  const int width = l.chartRight - l.chartLeft, height = l.chartBottom - l.chartTop;
  const double margin = 40;  // a figure reaches at most this far from its point
  SetPenBounds(pass.pen, l);
  const std::vector<double> copies = GlobeCopies(pass, 0, (grid.nx - 1) * spacing * 100.0);
  for (int j = 1; j <= grid.ny; ++j) {
    const float lat = static_cast<float>(pass.map.gridOriginLat + (j - 1) * spacing);
    for (int i = 1; i <= grid.nx; ++i) {
      const VectorPoint& p = grid.At(i, j);
      const bool barbs = type == kTypeWindBarbs;
      if (barbs && !thinner.Shown(i, j)) continue;
      if (p.direction == kNoDirection) continue;
      const float lon = static_cast<float>(pass.map.referenceLongitude + (i - 1) * spacing);
      float px, py;
      LatLonToPlot(chart, lat, lon, px, py);
      for (double off : copies) {
        const double x = num::RoundEven(gfx::ViewColumn(px + off));
        const double y = num::RoundEven(gfx::ViewRow(py));
        if (x < -margin || x > width + margin || y < -margin || y > height + margin) continue;
        const double direction = p.direction * kDegToRad;
        if (barbs)
          DrawWindBarb(l, x, y, direction, p.value, layout.len, layout.barb, layout.barb / 4, lat,
                       0, colour, pass.screenScale);
        else
          DrawArrow(l, x, y, 12, p.value, direction, type, colour, pass.screenScale);
      }
    }
  }
}

void DrawGraphicProduct(OverlayPass& pass, const ScreenLayout& l, std::string_view bytes, int type,
                        int style, int colour) {
  GraphicFile file;
  FieldReadResult read = ParseGraphicFile(bytes, file);
  if (!read.Usable()) {
    Note(pass, "graphic product: " + read.message);
    return;
  }
  SetPenBounds(pass.pen, l);
  const bool everySecondLabel = file.header.treatAsType8;
  std::vector<ScreenLabel> labels, immediate;
  int labelRecords = 0;
  for (const FieldRecord& r : file.records) {
    if (r.code == kGraphicMove || r.code == kGraphicLine) {
      DrawPlotSegment(pass, r.code, style, r.first, r.second, file.header.longJumps, colour);
    } else if (r.code == kGraphicLabel || r.code == kGraphicLabelMore) {
      if (everySecondLabel) {
        if (++labelRecords % 2 == 0)
          immediate.push_back(
              {TrimRight(r.Text()), ScreenColumn(l, r.first) - 4, ScreenRow(l, r.second) + 4});
      } else if (r.code == kGraphicLabel) {
        std::string text = TrimRight(r.Text());
        labels.push_back({text, ScreenColumn(l, r.first) - 4 * static_cast<int>(text.size()),
                          ScreenRow(l, r.second) + 4});
      } else if (!labels.empty()) {
        labels.back().text += r.Text();
      }
    }
  }
  gfx::StateGuard guard;
  ClipToChart(l);
  DrawLabels(l, immediate, colour, kLabelBandStyle, false);
  const int labelStyle =
      type == kTypeGraphic5 || type == kTypeGraphicSolid ? kLabelBandStyle : style;
  DrawLabels(l, labels, colour, labelStyle, false);
}

void DrawWeatherOverlays(OverlayPass& pass, const ChartState& chart, const ScreenLayout& l,
                         const std::string& directory, const WeatherSelection& sel, int first,
                         int last) {
  gfx::StateGuard guard;
  pass.messages.clear();
  pass.screenScale = static_cast<float>(l.screenBottom + 1) / 480;
  if (!ReadWeatherMap(directory, pass.map)) {
    Note(pass, "no weather overlay: " + directory + "maptxt.dat cannot be read");
    ShowMessages(pass, chart, l);
    return;
  }
  // Plot coordinates are relative to the weather directory's reference.
  ChartState plotChart = chart;
  plotChart.referenceLongitude = pass.map.referenceLongitude;
  SetOverlayWindow(plotChart, l);
  ClipToChart(l);  // labels are cut at the chart's edge
  float span = std::fabs(chart.northMin - chart.southMin) / 60.0f;
  if (span > 180) span = 360 - span;
  pass.span = span;
  pass.closeUp = span < 10;
  if (first != last) pass.solidCount = 0;

  for (int s = std::max(first, 1); s <= std::min(last, kMaxSlots); ++s) {
    const std::string& name = sel.slotFile[static_cast<size_t>(s)];
    if (name.empty()) continue;
    const int colour = kSlotColours[static_cast<size_t>(s)];
    const std::string path = directory + name;
    if (NameBegins(name, "SYN")) {
      DrawStationModels(pass, plotChart, l, path, colour, pass.closeUp);
      ++pass.solidCount;
      continue;
    }
    // A missing field file is skipped, never created.
    std::string bytes;
    if (!ReadFieldFile(path, bytes)) {
      Note(pass, name + " cannot be read");
      continue;
    }
    FieldRecord first1;
    if (!ReadFieldRecord(bytes, 1, first1)) {
      Note(pass, name + " is empty");
      continue;
    }
    const ProductHeader header = DecodeProductHeader(first1);
    const int type = EffectiveProductType(name, header);
    int style;
    if (header.solid || type == kTypeGraphicSolid) {
      style = 1;
      ++pass.solidCount;
    } else {
      style = std::max(1, s - pass.solidCount);
    }
    switch (KindOfType(type)) {
      case FieldKind::ContourGrid:
        DrawContourProduct(pass, plotChart, l, path, bytes, style, colour);
        break;
      case FieldKind::Graphic: DrawGraphicProduct(pass, l, bytes, type, style, colour); break;
      case FieldKind::VectorGrid: DrawVectorGrid(pass, plotChart, l, bytes, type, colour); break;
      default: break;
    }
  }
  ShowMessages(pass, chart, l);
}
