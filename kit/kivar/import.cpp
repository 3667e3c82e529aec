#include "kit/kivar/import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "kit/kivar/grib.h"
#include "kit/kivar/regrid.h"
#include "kit/kivar/units.h"

namespace kivar {
namespace {

// What a message stands for: a product and how its values become the
// product's units, or one component of a vector product.
enum class Role { kScalar, kEastward, kNorthward };

struct GribParameter {
  std::vector<std::string> shortNames;
  std::string typeOfLevel;  // empty: any
  long level = -1;          // -1: any
  std::string letters;
  Role role = Role::kScalar;
  double scale = 1, offset = 0;  // product value = GRIB value * scale + offset
};

// A contour product, labelled with each level's whole value.
ProductSpec ContourProduct(const char* letters, const char* name, const char* caption, double step,
                           bool landMask, bool centres) {
  ProductSpec p{letters, name, caption, ProductKind::kContour};
  p.labelStyle = kLabelStyleFullValue;
  p.contourStep = step;
  p.landMask = landMask;
  p.centres = centres;
  return p;
}

const std::vector<ProductSpec>& Products() {
  static const std::vector<ProductSpec> kProducts = {
      ContourProduct(kLettersPressure, "MSL PRESSURE HPA", "PRESS&URE", 4, false, true),
      {kLettersWind, "10 M WIND KNOTS", "&WIND", ProductKind::kWind},
      ContourProduct(kLettersSeas, "WAVE HEIGHT FEET", "SEA &HGT", 3, true, false),
      ContourProduct(kLettersTemperature, "2 M TEMPERATURE C", "AIR &TEMP", 4, false, false),
      ContourProduct(kLettersHeight500, "500 HPA HEIGHT DAM", "&500 HPA", 6, false, true),
      {kLettersCurrent, "OCEAN CURRENT", "CURR&ENT", ProductKind::kArrows},
  };
  return kProducts;
}

const std::vector<GribParameter>& Parameters() {
  constexpr double kKnots = kKnotsPerMetrePerSecond;
  static const std::vector<GribParameter> kParameters = {
      {{"prmsl", "msl"}, "meanSea", -1, kLettersPressure, Role::kScalar, 0.01, 0},
      {{"10u"}, "heightAboveGround", 10, kLettersWind, Role::kEastward, kKnots, 0},
      {{"10v"}, "heightAboveGround", 10, kLettersWind, Role::kNorthward, kKnots, 0},
      {{"swh", "htsgw"}, "", -1, kLettersSeas, Role::kScalar, kFeetPerMetre, 0},
      {{"2t"}, "heightAboveGround", 2, kLettersTemperature, Role::kScalar, 1, -273.15},
      {{"gh"}, "isobaricInhPa", 500, kLettersHeight500, Role::kScalar, 0.1, 0},
      {{"ucurr"}, "", -1, kLettersCurrent, Role::kEastward, kKnots, 0},
      {{"vcurr"}, "", -1, kLettersCurrent, Role::kNorthward, kKnots, 0},
  };
  return kParameters;
}

const GribParameter* Recognise(const GribIdentity& id) {
  for (const GribParameter& p : Parameters()) {
    if (std::find(p.shortNames.begin(), p.shortNames.end(), id.shortName) == p.shortNames.end())
      continue;
    if (!p.typeOfLevel.empty() && p.typeOfLevel != id.typeOfLevel) continue;
    if (p.level >= 0 && p.level != id.level) continue;
    return &p;
  }
  return nullptr;
}

// Base times of 06Z and 18Z are named after the cycle six hours earlier,
// their steps six hours longer, so each file keeps its valid time.
bool NamedBase(const GribIdentity& id, CivilTime& base, long& step) {
  if (id.base.minute != 0 || id.base.hour % 6 != 0) return false;
  base = id.base;
  step = id.stepHours;
  if (id.base.hour % 12 != 0) {
    base = CivilFromHours(HoursSinceEpoch(id.base) - 6);
    step += 6;
  }
  return true;
}

// A parameter kivar knows at a level it does not use names the level.
std::string Describe(const GribIdentity& id) {
  std::string s = id.shortName.empty() ? "unnamed parameter" : id.shortName;
  for (const GribParameter& p : Parameters())
    if (std::find(p.shortNames.begin(), p.shortNames.end(), id.shortName) != p.shortNames.end())
      return s + " at " + id.typeOfLevel + " " + std::to_string(id.level);
  return s;
}

struct Component {
  GridValues values;
  std::string where;
};

// A used message, still on its own grid.
struct Pending {
  SourceField field;
  const GribParameter* parameter = nullptr;
  StepKey key;
  std::string where;  // "FILE message N"
};

}  // namespace

const std::vector<ProductSpec>& ImportProducts() { return Products(); }

bool BuildImport(const std::vector<std::string>& files, const ImportOptions& options, Forecast& out,
                 ImportReport& report, std::string& error, const ImportProgress& progress) {
  out = {};
  report = {};
  std::vector<Pending> pending;
  std::map<std::string, std::string> seen;  // letters/role/base/step -> where
  for (size_t f = 0; f < files.size(); ++f) {
    const std::string& path = files[f];
    if (progress) progress(f, files.size(), path);
    std::vector<Pending> fromFile;
    auto want = [&](const GribIdentity& id) {
      ++report.messages;
      const GribParameter* p = Recognise(id);
      if (!p) {
        ++report.unknownParameters[Describe(id)];
        return false;
      }
      if (id.stepType != "instant" && !id.stepType.empty()) {
        ++report.notInstant[id.shortName + " (" + id.stepType + ")"];
        return false;
      }
      CivilTime base;
      long step = 0;
      if (!NamedBase(id, base, step)) {
        char t[16];
        std::snprintf(t, sizeof t, "%02d%02dZ", id.base.hour, id.base.minute);
        ++report.unnamedBase[id.shortName + " from " + FormatTime(id.base).substr(0, 10) + " " + t];
        return false;
      }
      const int k =
          step <= kFieldStepTable[kFieldSteps].hours ? FieldStepOfHours(static_cast<int>(step)) : 0;
      if (k == 0) {
        ++report.otherSteps[id.shortName + " at " + std::to_string(step) + " h"];
        return false;
      }
      const std::string slot = p->letters + "/" + std::to_string(static_cast<int>(p->role)) + "/" +
                               std::to_string(HoursSinceEpoch(base)) + "/" + std::to_string(k);
      const std::string where = path + " message " + std::to_string(id.messageNumber);
      if (seen.count(slot)) {
        ++report.duplicates[id.shortName + " at " + std::to_string(step) + " h from " +
                            FormatTime(base) + " (kept " + seen[slot] + ")"];
        return false;
      }
      seen[slot] = where;
      Pending pend;
      pend.parameter = p;
      pend.key = StepKey{base, k};
      pend.where = where;
      fromFile.push_back(std::move(pend));
      return true;
    };
    GribFileResult result;
    std::string why;
    if (!ReadGribFile(path, want, result, why)) {
      error = path + ": " + why;
      return false;
    }
    // The decoded fields come back in the order the identities were wanted.
    for (size_t i = 0; i < result.fields.size(); ++i) {
      fromFile[i].field = std::move(result.fields[i]);
      pending.push_back(std::move(fromFile[i]));
    }
  }
  report.used = static_cast<int>(pending.size());
  if (pending.empty()) {
    error =
        files.size() == 1
            ? files[0] + ": no message kivar can use (pressure, wind, waves ... at the ten steps)"
            : "none of the files holds a message kivar can use (pressure, wind, waves ... at the "
              "ten steps)";
    return false;
  }

  // One grid for everything, laid out from the first used message unless
  // the operator chose it.
  const SourceField& first = pending.front().field;
  Area area = options.area ? *options.area : SourceArea(first);
  double spacing = options.spacing;
  if (spacing <= 0 && !ChooseSpacing(area, SourceSpacing(first), spacing, error)) return false;
  if (!MakeGrid(area, spacing, out.grid, error)) return false;
  // A projected grid's latitude/longitude box has corners it does not
  // reach: the default area shrinks until the message covers it.
  for (int tries = 0; !options.area && !first.HasRows() && tries < 12; ++tries) {
    const RegridResult r = Regrid(first, out.grid);
    if (static_cast<double>(r.outside) / out.grid.Points() <= kCoverageSlack) break;
    const double dLat = (area.north - area.south) * 0.04, dLon = (area.east - area.west) * 0.04;
    area.south += dLat;
    area.north -= dLat;
    area.west += dLon;
    area.east -= dLon;
    if (options.spacing <= 0 && !ChooseSpacing(area, SourceSpacing(first), spacing, error))
      return false;
    if (!MakeGrid(area, spacing, out.grid, error)) return false;
  }

  std::map<std::string, ProductSeries> series;
  std::map<std::pair<std::string, StepKey>, std::pair<Component, Component>> vectors;
  // Fields are put on the grid a batch at a time, side by side: each is
  // read-only input to a result of its own.
  constexpr size_t kRegridsAtOnce = 8;
  std::vector<RegridResult> batch;
  for (size_t i = 0; i < pending.size(); ++i) {
    if (i % kRegridsAtOnce == 0) {
      batch.assign(std::min(kRegridsAtOnce, pending.size() - i), RegridResult{});
      std::vector<std::thread> regrids;
      for (size_t k = 1; k < batch.size(); ++k)
        regrids.emplace_back([&, k] { batch[k] = Regrid(pending[i + k].field, out.grid); });
      batch[0] = Regrid(pending[i].field, out.grid);
      for (std::thread& t : regrids) t.join();
    }
    Pending& p = pending[i];
    RegridResult& r = batch[i % kRegridsAtOnce];
    const double share = static_cast<double>(r.outside) / out.grid.Points();
    if (share > kCoverageSlack) {
      char buf[160];
      std::snprintf(
          buf, sizeof buf, " (%s) covers only %.0f%% of the grid %s: choose a smaller --area",
          p.field.id.shortName.c_str(), 100 * (1 - share), DescribeGrid(out.grid).c_str());
      error = p.where + buf;
      return false;
    }
    if (r.filled > 0 && r.filled == out.grid.Points()) {
      error = p.where + " (" + p.field.id.shortName + ") has no values on the grid";
      return false;
    }
    for (float& v : r.values) v = static_cast<float>(v * p.parameter->scale + p.parameter->offset);
    const std::string& letters = p.parameter->letters;
    if (p.parameter->role == Role::kScalar) {
      series[letters].scalars[p.key] = std::move(r.values);
    } else {
      auto& pair = vectors[{letters, p.key}];
      Component& c = p.parameter->role == Role::kEastward ? pair.first : pair.second;
      c.values = std::move(r.values);
      c.where = p.where;
    }
    p.field = {};  // the source grid is no longer needed
  }
  for (auto& [key, pair] : vectors) {
    const auto& [u, v] = pair;
    if (u.values.empty() || v.values.empty()) {
      report.unpaired.push_back((u.values.empty() ? v.where : u.where) +
                                " has no partner component at " +
                                std::to_string(key.second.Hours()) + " h");
      continue;
    }
    const bool wind = key.first == kLettersWind;
    std::vector<VectorPoint> points(u.values.size());
    for (size_t i = 0; i < u.values.size(); ++i) {
      const double speed = std::hypot(u.values[i], v.values[i]);
      // Currents show tenths of a knot beside the arrow.
      points[i] = {static_cast<int16_t>(speed > 0 ? FromDirection(u.values[i], v.values[i]) : 0),
                   static_cast<int16_t>(std::min(32767L, std::lround(wind ? speed : speed * 10)))};
    }
    series[key.first].vectors[key.second] = std::move(points);
  }
  for (const ProductSpec& spec : Products()) {
    auto it = series.find(spec.letters);
    if (it == series.end() || it->second.FileCount() == 0) continue;
    it->second.spec = spec;
    out.products.push_back(std::move(it->second));
  }
  if (out.products.empty()) {
    error = "no product could be made: wind needs both components (10u and 10v)";
    return false;
  }
  out.title = "KIVAR IMPORT " + DescribeGrid(out.grid);
  return true;
}

}  // namespace kivar
