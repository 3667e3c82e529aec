// What kivar puts into a weather directory, before it is written: the grid,
// and for each product its catalogue row, how its field files are drawn,
// and its content per base time and forecast step.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kit/kivar/civil.h"
#include "kit/kivar/grid.h"
#include "kit/kivar/regrid.h"

namespace kivar {

// The ten forecast steps a directory can hold, in hours.
constexpr std::array<int, 10> kForecastSteps = {0, 12, 24, 36, 48, 60, 72, 96, 120, 144};
// Index into kForecastSteps, or -1.
int StepIndex(long hours);

enum class ProductKind { kContour, kWind, kArrows, kGraphic, kObservations };

struct ProductSpec {
  std::string letters;  // characters 1-3 of the file names
  std::string name;     // catalogue name, shown in the animation's legend
  std::string caption;  // weather panel button, "&" before the accelerator
  ProductKind kind = ProductKind::kContour;
  // Contours: label style digit, step (0 = automatic), smoothing (0 = the
  // default), no contours over land, highs and lows marked.
  int labelStyle = 0;
  double contourStep = 0;
  int smoothing = 0;
  bool landMask = false;
  bool centres = false;
  // Graphics: drawn solid in every slot.
  bool solid = false;
};

struct VectorValues {
  std::vector<int16_t> direction;  // whole degrees the flow comes from; kNoDirection where none
  std::vector<int16_t> value;      // knots for wind, otherwise the value shown with the arrow
};
constexpr int16_t kNoDirection = 999;

// A graphic product's records: pen moves and lines in plot coordinates,
// and labels of four characters (continued by further records).
struct GraphicRecord {
  enum Code : int16_t { kMove = 0, kLine = 1, kLabel = 2, kLabelMore = 3 };
  Code code = kMove;
  int16_t x = 0, y = 0;
  std::string text;  // labels only, up to four characters
};

// A base time (00Z or 12Z) and one of the ten steps.
struct StepKey {
  CivilTime base;
  int stepIndex = 0;
  bool operator<(const StepKey& o) const {
    const int64_t a = HoursSinceEpoch(base), b = HoursSinceEpoch(o.base);
    return a != b ? a < b : stepIndex < o.stepIndex;
  }
};

struct ProductSeries {
  ProductSpec spec;
  std::map<StepKey, GridValues> scalars;
  std::map<StepKey, VectorValues> vectors;
  std::map<StepKey, std::vector<GraphicRecord>> graphics;
  std::map<StepKey, std::vector<std::string>> observations;  // report lines, heading first
  size_t FileCount() const {
    return scalars.size() + vectors.size() + graphics.size() + observations.size();
  }
};

struct Forecast {
  DirectoryGrid grid;
  std::string title;                    // line 1 of maptxt.dat
  std::vector<ProductSeries> products;  // in catalogue order
  size_t FileCount() const;
  size_t StepCount() const;  // distinct steps over all products
};

// The field file name: letters, the coded base month (1-9, A-C), day and
// cycle (0 = 00Z, 1 = 12Z), "0", ".", the step's code ("C0" for 120 h and
// "E4" for 144 h). False when the base time is not 00Z or 12Z.
bool FieldFileName(const std::string& letters, const CivilTime& base, int stepIndex,
                   std::string& name);

}  // namespace kivar
