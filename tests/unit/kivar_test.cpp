// kivar's path from GRIB to the directory grid, the grid's limits, the
// synthetic demo and the land mask raster.
#include <eccodes.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit/kivar/civil.h"
#include "kit/kivar/demo.h"
#include "kit/kivar/grid.h"
#include "kit/kivar/import.h"
#include "kit/kivar/mask.h"
#include "kit/wtbank/topojson.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using namespace kivar;

constexpr double kDegToRad = M_PI / 180;

// Sea-level pressure in Pa with one low and one high: smooth enough that
// bilinear interpolation from 2.5 degrees stays within a few tenths of a hPa.
double AnalyticPressure(double lat, double lon) {
  return 101300 + 1500 * std::cos(lat * kDegToRad) * std::sin(2 * lon * kDegToRad) -
         800 * std::sin(lat * kDegToRad);
}

struct GribSpec {
  std::string sample = "regular_ll_sfc_grib2";
  std::string shortName = "prmsl";
  std::string typeOfLevel = "meanSea";
  long level = 0;
  long date = 20261224, time = 1200, step = 24;
  std::function<double(double, double)> value = AnalyticPressure;
};

// Appends one message made from an ecCodes sample to path, its values from
// spec.value at the sample grid's own points.
void WriteGrib(const std::string& path, const GribSpec& spec, bool global = true) {
  codes_handle* h = codes_grib_handle_new_from_samples(nullptr, spec.sample.c_str());
  ASSERT_NE(h, nullptr) << spec.sample;
  if (spec.sample.rfind("regular_ll", 0) == 0 && global) {
    codes_set_long(h, "Ni", 144);
    codes_set_long(h, "Nj", 73);
    codes_set_double(h, "latitudeOfFirstGridPointInDegrees", 90);
    codes_set_double(h, "longitudeOfFirstGridPointInDegrees", 0);
    codes_set_double(h, "latitudeOfLastGridPointInDegrees", -90);
    codes_set_double(h, "longitudeOfLastGridPointInDegrees", 357.5);
    codes_set_double(h, "iDirectionIncrementInDegrees", 2.5);
    codes_set_double(h, "jDirectionIncrementInDegrees", 2.5);
    // The point count follows the new shape only once values of that size are set.
    std::vector<double> zeros(144 * 73, 0.0);
    codes_set_double_array(h, "values", zeros.data(), zeros.size());
  }
  size_t len = spec.typeOfLevel.size();
  ASSERT_EQ(codes_set_string(h, "typeOfLevel", spec.typeOfLevel.c_str(), &len), 0);
  codes_set_long(h, "level", spec.level);
  len = spec.shortName.size();
  ASSERT_EQ(codes_set_string(h, "shortName", spec.shortName.c_str(), &len), 0) << spec.shortName;
  codes_set_long(h, "dataDate", spec.date);
  codes_set_long(h, "dataTime", spec.time);
  codes_set_long(h, "endStep", spec.step);
  long points = 0;
  codes_get_long(h, "numberOfPoints", &points);
  size_t n = static_cast<size_t>(points);
  std::vector<double> lats(n), lons(n), vals(n);
  ASSERT_EQ(codes_grib_get_data(h, lats.data(), lons.data(), vals.data()), 0);
  for (size_t i = 0; i < n; ++i) vals[i] = spec.value(lats[i], lons[i]);
  ASSERT_EQ(codes_set_double_array(h, "values", vals.data(), n), 0);
  const void* msg = nullptr;
  size_t size = 0;
  codes_get_message(h, &msg, &size);
  std::FILE* f = std::fopen(path.c_str(), "ab");
  ASSERT_NE(f, nullptr);
  std::fwrite(msg, 1, size, f);
  std::fclose(f);
  codes_handle_delete(h);
}

float At(const GridValues& v, const DirectoryGrid& g, int i, int j) {
  return v[static_cast<size_t>(j - 1) * g.nx + (i - 1)];
}

const ProductSeries* Find(const Forecast& f, const std::string& letters) {
  for (const ProductSeries& p : f.products)
    if (p.spec.letters == letters) return &p;
  return nullptr;
}

TEST(KivarImport, AnalyticFieldComesBackOnTheGridInHectopascals) {
  for (const char* sample : {"regular_ll_sfc_grib2", "regular_ll_sfc_grib1"}) {
    SCOPED_TRACE(sample);
    TempDir dir(false);
    const std::string path = (dir.path() / "in.grib").string();
    GribSpec spec;
    spec.sample = sample;
    if (std::string(sample).find("grib1") != std::string::npos) spec.shortName = "msl";
    WriteGrib(path, spec);
    Forecast f;
    ImportReport report;
    std::string error;
    ASSERT_TRUE(BuildImport({path}, {}, f, report, error)) << error;
    // The whole globe at the source's 2.5 degrees, with the first 60
    // degrees repeated east of 360.
    EXPECT_TRUE(f.grid.area.global);
    EXPECT_DOUBLE_EQ(f.grid.spacing, 2.5);
    EXPECT_DOUBLE_EQ(f.grid.originLat, -90);
    EXPECT_DOUBLE_EQ(f.grid.refLon, 0);
    EXPECT_EQ(f.grid.nx, 169);
    EXPECT_EQ(f.grid.ny, 73);
    const ProductSeries* p = Find(f, "A01");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->scalars.size(), 1u);
    const auto& [key, values] = *p->scalars.begin();
    EXPECT_EQ(FormatTime(key.base), "2026-12-24 12Z");
    EXPECT_EQ(kForecastSteps[key.stepIndex], 24);
    for (int j : {1, 20, 37, 60, 73})
      for (int i : {1, 17, 80, 145, 169})
        EXPECT_NEAR(At(values, f.grid, i, j),
                    AnalyticPressure(f.grid.LatOf(j), f.grid.LonOf(i)) / 100, 0.05)
            << "column " << i << " row " << j;
  }
}

TEST(KivarImport, RegionalAreaInterpolatesBetweenSourcePoints) {
  TempDir dir(false);
  const std::string path = (dir.path() / "in.grib2").string();
  WriteGrib(path, GribSpec{});
  ImportOptions options;
  std::string error;
  ASSERT_TRUE(ParseArea("20N:65N,80W:10E", options.area.emplace(), error));
  options.spacing = 0.5;
  Forecast f;
  ImportReport report;
  ASSERT_TRUE(BuildImport({path}, options, f, report, error)) << error;
  EXPECT_DOUBLE_EQ(f.grid.refLon, 280);
  EXPECT_EQ(f.grid.nx, 181);
  EXPECT_EQ(f.grid.ny, 91);
  const GridValues& v = Find(f, "A01")->scalars.begin()->second;
  // Halfway between source points the error of bilinear interpolation
  // shows; it stays small for this smooth field.
  for (int j : {1, 2, 46, 91})
    for (int i : {1, 2, 100, 181})
      EXPECT_NEAR(At(v, f.grid, i, j), AnalyticPressure(f.grid.LatOf(j), f.grid.LonOf(i)) / 100,
                  0.5);
}

TEST(KivarImport, ReducedGaussianGridIsInterpolatedOntoTheRegularGrid) {
  TempDir dir(false);
  const std::string path = (dir.path() / "gg.grib2").string();
  GribSpec spec;
  spec.sample = "reduced_gg_pl_32_grib2";
  spec.shortName = "msl";
  WriteGrib(path, spec);
  Forecast f;
  ImportReport report;
  std::string error;
  ASSERT_TRUE(BuildImport({path}, {}, f, report, error)) << error;
  EXPECT_TRUE(f.grid.area.global);
  EXPECT_GE(f.grid.spacing, 2.5);  // N32 is about 2.8 degrees
  const GridValues& v = Find(f, "A01")->scalars.begin()->second;
  double worst = 0;
  for (int j = 1; j <= f.grid.ny; ++j)
    for (int i = 1; i <= f.grid.nx; ++i)
      worst = std::max(worst, std::fabs(At(v, f.grid, i, j) -
                                        AnalyticPressure(f.grid.LatOf(j), f.grid.LonOf(i)) / 100));
  EXPECT_LT(worst, 1.0);
}

TEST(KivarImport, WindComponentsBecomeKnotsFromTheDirectionTheyBlowFrom) {
  TempDir dir(false);
  const std::string path = (dir.path() / "wind.grib2").string();
  GribSpec u, v;
  u.shortName = "10u";
  v.shortName = "10v";
  u.typeOfLevel = v.typeOfLevel = "heightAboveGround";
  u.level = v.level = 10;
  // A westerly of 10 m/s in the north, a southerly of 5 m/s in the south.
  u.value = [](double lat, double) { return lat > 0 ? 10.0 : 0.0; };
  v.value = [](double lat, double) { return lat > 0 ? 0.0 : 5.0; };
  WriteGrib(path, u);
  WriteGrib(path, v);
  Forecast f;
  ImportReport report;
  std::string error;
  ASSERT_TRUE(BuildImport({path}, {}, f, report, error)) << error;
  const ProductSeries* wind = Find(f, "AWG");
  ASSERT_NE(wind, nullptr);
  const VectorValues& w = wind->vectors.begin()->second;
  const size_t north = static_cast<size_t>(60) * f.grid.nx + 10,
               south = static_cast<size_t>(10) * f.grid.nx + 10;
  EXPECT_EQ(w.direction[north], 270);
  EXPECT_EQ(w.value[north], 19);  // 10 m/s
  EXPECT_EQ(w.direction[south], 180);
  EXPECT_EQ(w.value[south], 10);
}

TEST(KivarImport, SkipsAndListsWhatItCannotUse) {
  TempDir dir(false);
  const std::string path = (dir.path() / "mixed.grib2").string();
  GribSpec ok;  // 12Z, 24 h
  GribSpec step84 = ok;
  step84.step = 84;
  GribSpec temperature = ok;  // known: 2 m temperature
  temperature.shortName = "2t";
  temperature.typeOfLevel = "heightAboveGround";
  temperature.level = 2;
  temperature.value = [](double lat, double) { return 300 - std::fabs(lat) / 2; };
  GribSpec humidity = temperature;
  humidity.shortName = "2r";
  GribSpec sixZ = ok;  // 06Z + 18 h is 00Z + 24 h of the same day
  sixZ.time = 600;
  sixZ.step = 18;
  for (const GribSpec& s : {ok, step84, temperature, humidity, sixZ}) WriteGrib(path, s);
  Forecast f;
  ImportReport report;
  std::string error;
  ASSERT_TRUE(BuildImport({path}, {}, f, report, error)) << error;
  EXPECT_EQ(report.messages, 5);
  EXPECT_EQ(report.used, 3);
  EXPECT_EQ(report.otherSteps.count("prmsl at 84 h"), 1u);
  EXPECT_EQ(report.unknownParameters.count("2r"), 1u);
  const ProductSeries* p = Find(f, "A01");
  ASSERT_EQ(p->scalars.size(), 2u);
  EXPECT_EQ(FormatTime(p->scalars.begin()->first.base), "2026-12-24 00Z");
  EXPECT_EQ(kForecastSteps[p->scalars.begin()->first.stepIndex], 24);
  const ProductSeries* t = Find(f, "T2M");
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(t->scalars.begin()->second[0], 300 - 45 - 273.15,
              0.01);  // the south pole row, in Celsius
}

TEST(KivarImport, RefusesWhatItCannotReadNamingTheFile) {
  TempDir dir(false);
  const std::string text = (dir.path() / "notes.txt").string();
  dir.Write("notes.txt", "just some text\n");
  const std::string good = (dir.path() / "good.grib2").string();
  WriteGrib(good, GribSpec{});
  const std::string cut = (dir.path() / "cut.grib2").string();
  {
    std::string bytes = dir.Read("good.grib2");
    dir.Write("cut.grib2", bytes.substr(0, bytes.size() / 2));
  }
  struct Case {
    std::vector<std::string> files;
    std::string starts;
  } cases[] = {
      {{good, text}, text + ": not a GRIB file"},
      {{(dir.path() / "missing.grib").string()},
       (dir.path() / "missing.grib").string() + ": no such file"},
      {{dir.path().string()}, dir.path().string() + ": not a regular file"},
      {{cut}, cut + ": "},
  };
  for (const Case& c : cases) {
    Forecast f;
    ImportReport report;
    std::string error;
    EXPECT_FALSE(BuildImport(c.files, {}, f, report, error));
    EXPECT_EQ(error.rfind(c.starts, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(KivarImport, AreaTheSourceDoesNotCoverIsRefused) {
  TempDir dir(false);
  const std::string path = (dir.path() / "small.grib1").string();
  GribSpec spec;
  spec.sample = "regular_ll_sfc_grib1";  // the sample's own small grid
  spec.shortName = "msl";
  WriteGrib(path, spec, false);
  ImportOptions options;
  options.area = Area{};
  Forecast f;
  ImportReport report;
  std::string error;
  EXPECT_FALSE(BuildImport({path}, options, f, report, error));
  EXPECT_NE(error.find("covers only"), std::string::npos) << error;
}

TEST(KivarGrid, AreaAndSpacingMustFitTheDigitStrings) {
  struct Case {
    const char* area;
    double spacing;
    bool fits;
    int nx, ny;
  } cases[] = {
      {"global", 2.5, true, 169, 73},
      {"global", 2.0, true, 211, 91},
      {"global", 1.25, false, 0, 0},  // 145 rows
      {"20N:65N,80W:10E", 0.5, true, 181, 91},
      {"20N:65N,80W:10E", 0.25, false, 0, 0},   // not a spacing the header can state
      {"20N:65N,80W:10E", 0.3, false, 0, 0},    // 301 columns but 151 rows
      {"20N:65N,80W:10E", 1.25, true, 73, 37},  // too few columns: below
      {"0N:40N,140E:120W", 1.0, true, 101, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.area) + " at " + std::to_string(c.spacing));
    Area a;
    std::string error;
    ASSERT_TRUE(ParseArea(c.area, a, error)) << error;
    DirectoryGrid g;
    const bool fits = MakeGrid(a, c.spacing, g, error);
    if (c.nx >= kMinColumns) {
      EXPECT_TRUE(fits) << error;
      EXPECT_EQ(g.nx, c.nx);
      EXPECT_EQ(g.ny, c.ny);
      EXPECT_LE(g.nx * 100 + g.ny, 32767);
    } else if (c.nx > 0) {
      EXPECT_FALSE(fits);
      EXPECT_NE(error.find("at least 100"), std::string::npos) << error;
    } else {
      EXPECT_FALSE(fits);
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(KivarGrid, ChosenSpacingIsTheSourcesWhenItFits) {
  Area global;
  Area atlantic;
  std::string error;
  ASSERT_TRUE(ParseArea("20N:65N,80W:10E", atlantic, error));
  double s = 0;
  ASSERT_TRUE(ChooseSpacing(global, 2.5, s, error));
  EXPECT_DOUBLE_EQ(s, 2.5);
  ASSERT_TRUE(ChooseSpacing(global, 0.25, s, error));  // finer sources are thinned to what fits
  EXPECT_DOUBLE_EQ(s, 2.0);
  ASSERT_TRUE(ChooseSpacing(atlantic, 2.5, s, error));  // 100 columns need 0.9 degrees here
  EXPECT_DOUBLE_EQ(s, 0.9);
}

TEST(KivarGrid, AreaTextsAreReadOrRefused) {
  Area a;
  std::string error;
  ASSERT_TRUE(ParseArea("-10:35.5,170:-150", a, error));
  EXPECT_DOUBLE_EQ(a.south, -10);
  EXPECT_DOUBLE_EQ(a.west, 170);
  EXPECT_DOUBLE_EQ(a.east, 210);  // across the 180th meridian
  for (const char* bad :
       {"", "20N:65N", "65N:20N,80W:10E", "20E:65N,80W:10E", "20N:95N,80W:10E", "a:b,c:d"})
    EXPECT_FALSE(ParseArea(bad, a, error)) << bad;
}

TEST(KivarNames, FieldFileNamesCarryTheCodedBaseAndStep) {
  struct Case {
    CivilTime base;
    int step;
    const char* name;
  } cases[] = {
      {{2026, 12, 24, 12, 0}, 8, "A01C2410.C0"},
      {{2026, 10, 1, 0, 0}, 9, "A01A0100.E4"},
      {{2027, 1, 31, 0, 0}, 0, "A0113100.00"},
  };
  for (const Case& c : cases) {
    std::string name;
    ASSERT_TRUE(FieldFileName("A01", c.base, c.step, name));
    EXPECT_EQ(name, c.name);
  }
  std::string name;
  EXPECT_FALSE(FieldFileName("A01", CivilTime{2026, 12, 24, 6, 0}, 0, name));
}

TEST(KivarClock, BaseTimesAreReadAndRoundedToTheCycle) {
  CivilTime t;
  ASSERT_TRUE(ParseBaseTime("2026-12-24T11", t));
  EXPECT_EQ(FormatTime(DemoBaseFromClock(t)), "2026-12-24 00Z");
  ASSERT_TRUE(ParseBaseTime("2026-12-24T13:59:59", t));
  EXPECT_EQ(FormatTime(DemoBaseFromClock(t)), "2026-12-24 12Z");
  for (const char* bad :
       {"2026-02-30T00", "2026-12-24T24", "2026-12-24", "2026-12-24T12:61:00", "x"})
    EXPECT_FALSE(ParseBaseTime(bad, t)) << bad;
  EXPECT_EQ(FormatTime(CivilFromHours(HoursSinceEpoch({2026, 12, 31, 12, 0}) + 144)),
            "2027-01-06 12Z");
}

// --- demo ---

class KivarDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildDemo(CivilTime{2026, 12, 24, 0, 0}, {}, demo_); }
  static Forecast demo_;
};
Forecast KivarDemo::demo_;

TEST_F(KivarDemo, EveryProductHasAllTenStepsAndObservationsAtTheBase) {
  EXPECT_NE(demo_.title.find("SYNTHETIC"), std::string::npos);
  for (const ProductSeries& p : demo_.products) {
    SCOPED_TRACE(p.spec.letters);
    EXPECT_EQ(p.spec.name.rfind("SYNTHETIC", 0), 0u);
    EXPECT_EQ(p.FileCount(), p.spec.kind == kivar::ProductKind::kObservations ? 1u : 10u);
  }
  EXPECT_EQ(demo_.StepCount(), 10u);
  EXPECT_LE(demo_.grid.nx * 100 + demo_.grid.ny, 32767);
}

TEST_F(KivarDemo, KarlDeepensAlongItsTrackAcrossTheAtlanticRoute) {
  // The lowest pressure west of 20W between 30N and 60N moves north-east.
  const ProductSeries* p = Find(demo_, "A01");
  const DirectoryGrid& g = demo_.grid;
  double lastLon = -1e9, firstMin = 0;
  for (int k : {0, 2, 4}) {
    const GridValues& v = p->scalars.at(StepKey{CivilTime{2026, 12, 24, 0, 0}, k});
    float best = 1e9;
    double bestLon = 0;
    for (int j = 1; j <= g.ny; ++j)
      for (int i = 1; i <= g.nx; ++i) {
        const double lat = g.LatOf(j), lon = std::remainder(g.LonOf(i), 360.0);
        if (lat < 30 || lat > 60 || lon < -75 || lon > -20) continue;
        if (At(v, g, i, j) < best) {
          best = At(v, g, i, j);
          bestLon = lon;
        }
      }
    EXPECT_GT(bestLon, lastLon);
    if (k == 0)
      firstMin = best;
    else
      EXPECT_LT(best, firstMin);
    lastLon = bestLon;
  }
}

TEST_F(KivarDemo, WindsTurnAnticlockwiseRoundANorthernLow) {
  // Around KARL at 48 h (43N 48W): south of it from the west, north of it
  // from the east; strongest near the centre.
  const ProductSeries* w = Find(demo_, "AWG");
  const DirectoryGrid& g = demo_.grid;
  const VectorValues& v = w->vectors.at(StepKey{CivilTime{2026, 12, 24, 0, 0}, 4});
  auto at = [&](double lat, double lon) {
    const int i =
        static_cast<int>(std::lround((std::fmod(lon + 360, 360) - g.refLon) / g.spacing)) + 1;
    const int j = static_cast<int>(std::lround((lat - g.originLat) / g.spacing)) + 1;
    return static_cast<size_t>(j - 1) * g.nx + (i - 1);
  };
  const size_t south = at(35, -47.5), north = at(50, -47.5);
  EXPECT_NEAR(v.direction[south], 250, 40);
  EXPECT_NEAR(v.direction[north], 70, 40);
  EXPECT_GT(v.value[south], 20);
  EXPECT_LT(v.value[south], 80);
}

TEST_F(KivarDemo, ReportsFillTheirColumnsAndShipsReachColumn80) {
  const ProductSeries* obs = Find(demo_, "SYN");
  const std::vector<std::string>& lines = obs->observations.begin()->second;
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines.back(), "ENDAT/");
  int ships = 0;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& l = lines[i];
    SCOPED_TRACE(l);
    const bool ship = l.rfind("DEMO", 0) == 0;
    ships += ship;
    EXPECT_EQ(l.size(), ship ? 80u : 61u);
    EXPECT_NE(l.back(), ' ');
    const double lat = std::stod(l.substr(8, 5)), lon = std::stod(l.substr(14, 6));
    EXPECT_LE(std::fabs(lat), 90);
    EXPECT_LE(std::fabs(lon), 180);
    const int dir = std::stoi(l.substr(45, 2)), speed = std::stoi(l.substr(47, 2));
    EXPECT_LE(dir, 36);
    EXPECT_LT(speed, 100);
  }
  EXPECT_GE(ships, 10);
}

TEST_F(KivarDemo, FrontsAndLabelsStayInsideTheSignedPlotRange) {
  const ProductSeries* fronts = Find(demo_, "FNT");
  size_t lines = 0;
  bool karl = false;
  for (auto& [key, records] : fronts->graphics) {
    for (const GraphicRecord& r : records) {
      EXPECT_GE(r.x, 0);
      lines += r.code == GraphicRecord::kLine;
      karl |= r.code == GraphicRecord::kLabel && r.text == "KARL";
    }
  }
  EXPECT_GT(lines, 500u);
  EXPECT_TRUE(karl);
}

// --- mask ---

TEST(KivarMask, SquareIslandFillsTheCellsWhoseCentresItHolds) {
  // An island from 10.05N to 10.35N, 20.05E to 20.45E, with a lake round
  // the cell centre 10.2N 20.2E.
  std::vector<wtbank::GeoLine> rings(2);
  rings[0].points = {
      {20.05, 10.05}, {20.45, 10.05}, {20.45, 10.35}, {20.05, 10.35}, {20.05, 10.05}};
  rings[0].closed = true;
  rings[1].points = {
      {20.15, 10.15}, {20.25, 10.15}, {20.25, 10.25}, {20.15, 10.25}, {20.15, 10.15}};
  rings[1].closed = true;
  const LandMask m = RasteriseLand(rings);
  struct Case {
    double lat, lon;
    uint8_t cls;
  } cases[] = {
      {10.0, 20.1, kSea},  {10.1, 20.1, kLand},   {10.3, 20.4, kLand},
      {10.4, 20.2, kSea},  {10.2, 20.5, kSea},    {10.2, 20.2, kSea},  // the lake
      {10.2, 20.3, kLand}, {10.14, 20.06, kLand}, {-10.1, 20.1, kSea},
  };
  for (const Case& c : cases) EXPECT_EQ(m.Lookup(c.lat, c.lon), c.cls) << c.lat << " " << c.lon;
  std::vector<uint8_t> row;
  m.SectorRow(1, 102, row);  // 10.1N, from 0E
  EXPECT_EQ(row[200], kSea);
  EXPECT_EQ(row[201], kLand);
  EXPECT_EQ(row[204], kLand);
  EXPECT_EQ(row[205], kSea);
  m.SectorRow(5, 102, row);  // 10.1S
  EXPECT_EQ(row[201], kSea);
}

TEST(KivarMask, NaturalEarthLandAnswersWellKnownPoints) {
  const fs::path atlas =
      fs::path(WT_FIXTURES) / ".." / ".." / "data" / "node_modules" / "world-atlas";
  if (!fs::exists(atlas / "land-10m.json")) GTEST_SKIP() << "world-atlas not installed";
  std::vector<wtbank::GeoLine> rings;
  std::string error;
  ASSERT_TRUE(wtbank::ReadTopoJsonFile((atlas / "land-10m.json").string(), "land", rings, error))
      << error;
  const LandMask m = RasteriseLand(rings);
  struct Case {
    const char* where;
    double lat, lon;
    uint8_t cls;
  } cases[] = {
      {"Kassel, inland Germany", 51.3, 9.5, kLand},
      {"mid-Atlantic", 30, -40, kSea},
      {"Madeira", 32.75, -16.95, kLand},
      {"St Helena", -15.95, -5.7, kLand},
      {"off St Helena", -15.95, -6.2, kSea},
      {"inland Antarctica", -80, 30, kLand},
      {"the North Pole", 90, 0, kSea},
      {"Fiji across 180", -16.6, 179.4, kLand},
      {"Pacific east of 180", 30, -170, kSea},
  };
  for (const Case& c : cases) EXPECT_EQ(m.Lookup(c.lat, c.lon), c.cls) << c.where;
}

}  // namespace
