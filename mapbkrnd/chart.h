// MAPBKRND's chart: the plate carree window onto the chart viewport, the
// frame and the latitude/longitude grid.
//
// Drawing state: everything in chart minutes (grid, coastlines, track legs,
// storms, the positions of labels) is drawn with the chart viewport and
// window set (SetChartWindow), and that is the state a chart program rests
// in between its drawing steps. Three calls set it and leave it set because
// the system's own sequence relies on that: DrawChartFrame, DrawBoxedText
// and SaveRestoreRect (on VGA, unless westMin or eastMin is 0). Whatever
// else draws in screen pixels keeps the state as it found it
// (gfx::StateGuard).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "devices/files.h"
#include "mapbkrnd/coastbank.h"
#include "mapbkrnd/layout.h"

struct ChartState {
  int16_t northMin = 0, southMin = 0, westMin = 0, eastMin = 0;  // x = lon, y = lat minutes
  float northDeg = 0, southDeg = 0, westDeg = 0, eastDeg = 0;
  float crossesDateline = 0;  // -1: longitudes below 0 are drawn at +21,600 minutes
  float widthDeg = 0;
  float referenceLongitude = 0;  // of the weather plot coordinates, degrees
};

// Module state of the map background that lives between calls.
struct MapBackground {
  ChartState chart;
  int gridStepDeg = 5;  // chosen by DrawChartFrame, used by DrawGridDots
  // Reused by every coastline pass; the index is read once per bank and
  // again only when its file changes.
  std::vector<CoastIndexRecord> coastIndex;
  std::vector<CoastPoint> coastPoints;
  std::string coastIndexPath;
  dev::FileStamp coastIndexStamp;
  // Kept while the bank's point file stays the same, so a redraw over the
  // chart reads nothing again: a small point file (the whole-world bank)
  // whole, read at once instead of a seek and a read for each of its
  // hundreds of segments; of a large one, the segments read so far, by
  // their first point.
  std::string coastBankPath;
  dev::FileStamp coastBankStamp;
  std::string coastBankBytes;
  std::unordered_map<int32_t, std::vector<CoastPoint>> coastSegments;
};

// Sets the window from two corners (lat1/lon1 the north-west one with
// exact); automatic sizing adds margins and follows the screen's aspect.
void SetChartRegion(ChartState& chart, const ScreenLayout& layout, float lat1, float lon1,
                    float lat2, float lon2, int16_t exact);

// How far left of the chart's right edge a meridian label must start: the
// charts want the whole label inside (chartRight - length x advance > x),
// the editor's small map panels only 8 pixels (chartRight - 8 > x).
enum class MeridianLabelRoom { WholeLabel, EditorPanel };

// What DrawChartFrame draws: the full chart screen with its panel, the
// printing layout (the screen cleared, the chart framed), or the grid alone
// over what is there, in the chart state.
enum class ChartFrameMode : int16_t { kScreen = 0, kPrint = -1, kGridOnly = 99 };

// Leaves the chart state set.
// labelRight: the last screen column a meridian label may cover (a frame
// round a small map begins after it); a label that would cross it is left
// out rather than cut.
void DrawChartFrame(MapBackground& map, const ScreenLayout& layout, ChartFrameMode mode,
                    MeridianLabelRoom room = MeridianLabelRoom::WholeLabel, int labelRight = 639);
void DrawGridDots(const MapBackground& map);
void LatLonToPlot(const ChartState& chart, float lat, float lon, float& x, float& y);

// Sets the graphics viewport and window to the chart (north up).
void SetChartWindow(const ChartState& chart, const ScreenLayout& layout);

// Grid labels as the frame draws them: "30N", "5S", "120W", "5E", "180 ".
std::string LatitudeLabel(int latMin);
std::string LongitudeLabel(int lonMin);

// Draws the coastlines of the bank inside the window (and 2.5 degrees
// round it) in colour 1; Esc between segments ends the drawing. Without a
// bank the program ends with a message.
void DrawCoastlines(MapBackground& map);
// The coastline pass itself, for a bank already found, selecting the
// segments within marginMin minutes round the window; false when Esc ended it.
constexpr int kCoastMarginMin = 150;
bool DrawCoastBank(MapBackground& map, const CoastBankPaths& paths,
                   int marginMin = kCoastMarginMin);
// The small sample chart of the colour program: always the standard bank,
// only the segments that reach into the window; no bank ends the program
// as DrawCoastlines does.
void DrawPreviewCoastlines(MapBackground& map);
