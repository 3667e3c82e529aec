// The choices made before a grid is contoured: which levels, how much
// smoothing, which characters of a level form its label, and how many label
// candidates a chart of a given width shows.
#pragma once

#include <array>
#include <string>
#include <vector>

constexpr int kMaxContourLevels = 80;

// A scalar grid as the contouring sees it: nx columns west to east, ny rows
// south to north, values[(j - 1) * nx + (i - 1)] for point (i, j), 1-based.
struct GridView {
  const float* values = nullptr;
  int nx = 0, ny = 0;
  float At(int i, int j) const {
    return values[static_cast<size_t>(j - 1) * static_cast<size_t>(nx) +
                  static_cast<size_t>(i - 1)];
  }
};

struct ContourLevels {
  std::vector<float> levels;  // ascending; empty for a flat grid
  float levelMin = 0, levelMax = 0, levelStep = 0;
  float dataMin = 0, dataMax = 0;
};

// levelMin/levelMax 9999 mean "from the data", levelStep 999 "choose from
// the range". A header minimum above every value leaves no level (and is
// never read as one).
ContourLevels ChooseContourLevels(const GridView& grid, float levelMin, float levelMax,
                                  float levelStep);
// The automatic step for a range of values: 2 for 40, 60 for 600, 200
// beyond 1600.
float AutomaticContourStep(float range);

// The smoothing factor 1-9 actually used, from the header's digit, the
// grid's width and its spacing.
int EffectiveSmoothing(int smoothingDigit, int nx, float spacing);

// 1, 2, 4, 8 or 16: every how-many-th label candidate is drawn on a chart
// spanDeg degrees wide; doubled for grids finer than one degree.
int LabelStride(float spanDeg, float spacing);

// Which characters of a level's 4-character value text form its label.
struct LabelStyle {
  int start = 1, length = 4;
};
// Rows 0-9 of the style table; other digits give row 0.
LabelStyle StyleTableRow(int digit);
// The label of a level: characters start..start+length-1 of the decimal
// text of its integer part, left-justified in 4, leading blanks removed.
// For a product with top level -30 and step 30 a minus sign is dropped.
std::string LevelLabel(float level, LabelStyle style, float levelMax, float levelStep);
