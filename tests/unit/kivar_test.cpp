// kivar's path from GRIB to the directory grid, the grid's limits, the
// synthetic demo and the land mask raster.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit/kivar/civil.h"
#include "kit/kivar/demo.h"
#include "kit/kivar/grid.h"
#include "kit/kivar/import.h"
#include "kit/kivar/isolate.h"
#include "kit/kivar/mask.h"
#include "kit/kivar/writer.h"
#include "navmath/navmath.h"
#include "support/grib.h"
#include "support/tempdir.h"
#include "topojson/topojson.h"
#include "wxfiles/landsea.h"
#include "wxfiles/observations.h"

namespace {

namespace fs = std::filesystem;
using namespace kivar;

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
    EXPECT_EQ(key.Hours(), 24);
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
  WindComponents(u, v);
  WriteGrib(path, u);
  WriteGrib(path, v);
  Forecast f;
  ImportReport report;
  std::string error;
  ASSERT_TRUE(BuildImport({path}, {}, f, report, error)) << error;
  const ProductSeries* wind = Find(f, "AWG");
  ASSERT_NE(wind, nullptr);
  const std::vector<VectorPoint>& w = wind->vectors.begin()->second;
  const size_t north = static_cast<size_t>(60) * f.grid.nx + 10,
               south = static_cast<size_t>(10) * f.grid.nx + 10;
  EXPECT_EQ(w[north].direction, 270);
  EXPECT_EQ(w[north].value, 19);  // 10 m/s
  EXPECT_EQ(w[south].direction, 180);
  EXPECT_EQ(w[south].value, 10);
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
  EXPECT_EQ(p->scalars.begin()->first.Hours(), 24);
  const ProductSeries* t = Find(f, "T2M");
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(t->scalars.begin()->second[0], 300 - 45 - 273.15,
              0.01);  // the south pole row, in Celsius
}

// A file of many messages is read by several children, each taking what
// the others have not: every message is still seen in file order, and of
// two at the same step the first is the one kept, wherever they fall.
TEST(KivarImport, ManyMessagesComeBackInFileOrderWhicheverChildReadsThem) {
  TempDir dir(false);
  const std::string path = (dir.path() / "many.grib2").string();
  const int kSteps[] = {0, 12, 24, 36, 48, 60, 72, 96, 120, 144};
  GribSpec humidity;
  humidity.shortName = "2r";
  humidity.typeOfLevel = "heightAboveGround";
  humidity.level = 2;
  int written = 0;
  auto pressure = [&](int step, double offset) {
    GribSpec p;
    p.step = step;
    p.value = [offset](double lat, double lon) { return AnalyticPressure(lat, lon) + offset; };
    WriteGrib(path, p);
    ++written;
  };
  for (int round = 0; round < 3; ++round)
    for (int step : kSteps) {
      for (int k = 0; k < 4; ++k, ++written) WriteGrib(path, humidity);
      // Each step's first pressure is 10 Pa above the analytic field, its
      // repeats (later rounds) 20 and 30 Pa.
      pressure(step, 10.0 * (round + 1));
    }
  ASSERT_GT(written, 100);
  Forecast f;
  ImportReport report;
  std::string error;
  ASSERT_TRUE(BuildImport({path}, {}, f, report, error)) << error;
  EXPECT_EQ(report.messages, written);
  EXPECT_EQ(report.used, 10);
  EXPECT_EQ(report.unknownParameters["2r"], 120);
  int repeats = 0;
  for (const auto& [what, n] : report.duplicates) repeats += n;
  EXPECT_EQ(repeats, 20);
  const ProductSeries* p = Find(f, "A01");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->scalars.size(), 10u);
  for (const auto& [key, values] : p->scalars)
    EXPECT_NEAR(values[0], (AnalyticPressure(-90, 0) + 10) / 100, 0.01) << key.Hours();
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
      {"55S:55N,0E:130E", 1.2, false, 0, 0},  // its digits, 12, would read as 1.25
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.area) + " at " + std::to_string(c.spacing));
    Area a;
    std::string error;
    ASSERT_TRUE(ParseArea(c.area, a, error)) << error;
    DirectoryGrid g;
    const bool fits = MakeGrid(a, c.spacing, g, error);
    if (c.nx >= kContourMinColumns) {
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
  // 110 degrees of latitude need more than 1.1 degrees for 99 rows; 1.2
  // cannot be written, so 1.25.
  Area tall;
  ASSERT_TRUE(ParseArea("55S:55N,0E:130E", tall, error));
  ASSERT_TRUE(ChooseSpacing(tall, 1.0, s, error));
  EXPECT_DOUBLE_EQ(s, 1.25);
  EXPECT_FALSE(SpacingFits(1.2));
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
      {{2026, 12, 24, 12, 0}, 9, "A01C2410.C0"},
      {{2026, 10, 1, 0, 0}, 10, "A01A0100.E4"},
      {{2027, 1, 31, 0, 0}, 1, "A0113100.00"},
  };
  for (const Case& c : cases) {
    std::string name;
    ASSERT_TRUE(FieldFileNameOf("A01", StepKey{c.base, c.step}, name));
    EXPECT_EQ(name, c.name);
  }
  std::string name;
  EXPECT_FALSE(FieldFileNameOf("A01", StepKey{CivilTime{2026, 12, 24, 6, 0}, 1}, name));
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
  for (int k : {1, 3, 5}) {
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
    if (k == 1)
      firstMin = best;
    else
      EXPECT_LT(best, firstMin);
    lastLon = bestLon;
  }
}

TEST_F(KivarDemo, WindsTurnAnticlockwiseRoundANorthernLow) {
  // Around KARL at 36 h (43N 48W): south of it from the west, north of it
  // from the east; strongest near the centre.
  const ProductSeries* w = Find(demo_, "AWG");
  const DirectoryGrid& g = demo_.grid;
  const std::vector<VectorPoint>& v = w->vectors.at(StepKey{CivilTime{2026, 12, 24, 0, 0}, 4});
  auto at = [&](double lat, double lon) {
    const int i =
        static_cast<int>(std::lround((std::fmod(lon + 360, 360) - g.refLon) / g.spacing)) + 1;
    const int j = static_cast<int>(std::lround((lat - g.originLat) / g.spacing)) + 1;
    return static_cast<size_t>(j - 1) * g.nx + (i - 1);
  };
  const size_t south = at(35, -47.5), north = at(50, -47.5);
  EXPECT_NEAR(v[south].direction, 250, 40);
  EXPECT_NEAR(v[north].direction, 70, 40);
  EXPECT_GT(v[south].value, 20);
  EXPECT_LT(v[south].value, 80);
}

TEST_F(KivarDemo, ReportsReadBackAsLandStationsAndShips) {
  const ProductSeries* obs = Find(demo_, "SYN");
  ASSERT_EQ(obs->observations.size(), 1u);
  std::string text, error;
  ASSERT_TRUE(FormatObservationFile(obs->observations.begin()->second, text, error)) << error;
  const ObservationFile back = ParseObservationFile(text);
  EXPECT_TRUE(back.endMarker);
  EXPECT_EQ(back.heading.rfind("SYNTHETIC SURFACE REPORTS 24 DEC 2026 0000Z", 0), 0u);
  ASSERT_GT(back.reports.size(), 20u);
  int ships = 0;
  for (const ObservationReport& r : back.reports) {
    SCOPED_TRACE(r.station);
    EXPECT_EQ(r.ship, r.station.rfind("DEMO", 0) == 0) << "only the ships reach column 80";
    ships += r.ship;
    EXPECT_LE(std::fabs(ObservationNumber(r.latitude)), 90);
    EXPECT_LE(std::fabs(ObservationNumber(r.longitude)), 180);
    EXPECT_LE(ObservationNumber(r.windDirection), 36);
    EXPECT_LT(ObservationNumber(r.windSpeed), 100);
    EXPECT_FALSE(ObservationMissing(r.pressure));
  }
  EXPECT_GE(ships, 10);
}

TEST_F(KivarDemo, StormsSitOnTheFixesOfTheDemoDrivesStormFiles) {
  // KARL's fixes at noon of the day before to three days after the base
  // day, MAWAR's at 00Z: the lowest pressure near each fix is at the fix,
  // give or take what the neighbouring highs and troughs pull it.
  struct Fix {
    double hours, lat, lon;
  } fixes[] = {{-12, 35, -60}, {12, 39, -55}, {36, 43, -48}, {60, 47, -40},
               {84, 51, -30},  {0, 14, 135},  {24, 16, 130}, {48, 18, 126}};
  for (const Fix& f : fixes) {
    SCOPED_TRACE(std::to_string(f.hours) + " h");
    double bestLat = 0, bestLon = 0, best = 1e9;
    for (double lat = f.lat - 5; lat <= f.lat + 5; lat += 0.25)
      for (double lon = f.lon - 5; lon <= f.lon + 5; lon += 0.25)
        if (DemoPressure(lat, lon, f.hours) < best) {
          best = DemoPressure(lat, lon, f.hours);
          bestLat = lat;
          bestLon = lon;
        }
    EXPECT_NEAR(bestLat, f.lat, 1.5);
    EXPECT_NEAR(bestLon, f.lon, 1.5);
  }
}

TEST_F(KivarDemo, FrontsAndLabelsStayInsideTheSignedPlotRange) {
  const ProductSeries* fronts = Find(demo_, "FNT");
  size_t lines = 0;
  bool karl = false;
  for (auto& [key, records] : fronts->graphics) {
    for (const FieldRecord& r : records.records) {
      EXPECT_GE(r.first, 0);
      lines += r.code == kGraphicLine;
      karl |= r.code == kGraphicLabel && r.Text() == "KARL";
    }
  }
  EXPECT_GT(lines, 500u);
  EXPECT_TRUE(karl);
}

// --- mask ---

TEST(KivarMask, SquareIslandFillsTheCellsWhoseCentresItHolds) {
  // An island from 10.05N to 10.35N, 20.05E to 20.45E, with a lake round
  // the cell centre 10.2N 20.2E.
  std::vector<topojson::GeoLine> rings(2);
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
  // Row 102 of sector 1 is 10.1N, column 201 20.0E.
  EXPECT_EQ(m.SectorCell(1, 102, 201), kSea);
  EXPECT_EQ(m.SectorCell(1, 102, 202), kLand);
  EXPECT_EQ(m.SectorCell(1, 102, 205), kLand);
  EXPECT_EQ(m.SectorCell(1, 102, 206), kSea);
  EXPECT_EQ(m.SectorCell(5, 103, 202), kSea);  // 10.1S 20.1E
}

// A ring round the globe that is cut at 180 degrees, as Natural Earth's
// Antarctica is, without an edge through the pole.
TEST(KivarMask, RingRoundThePoleEnclosesThePole) {
  std::vector<topojson::GeoLine> rings(2);
  for (double lon = -180; lon <= 180; lon += 10)
    rings[0].points.push_back({lon, -65 + 5 * std::sin(lon * kDegToRad)});
  rings[0].points.push_back(rings[0].points.front());
  rings[0].closed = true;
  // An island across the 180th meridian, its longitudes east and west.
  rings[1].points = {{179.5, 10}, {-179.5, 10}, {-179.5, 11}, {179.5, 11}, {179.5, 10}};
  rings[1].closed = true;
  const LandMask m = RasteriseLand(rings);
  struct Case {
    double lat, lon;
    uint8_t cls;
  } cases[] = {
      {-90, 0, kLand},      {-89.99, 123, kLand},  {-75, -170, kLand},  {-72, 90, kLand},
      {-58, 90, kSea},      {-72, -90, kLand},     {-68, -90, kSea},    {89.99, 0, kSea},
      {10.5, 179.8, kLand}, {10.5, -179.8, kLand}, {10.5, 179.3, kSea}, {10.5, -179.3, kSea},
  };
  for (const Case& c : cases) EXPECT_EQ(m.Lookup(c.lat, c.lon), c.cls) << c.lat << " " << c.lon;
}

// The mask files kivar writes, answered by the lookup the chart uses.
class KivarMaskFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path atlas =
        fs::path(WT_FIXTURES) / ".." / ".." / "data" / "node_modules" / "world-atlas";
    std::vector<topojson::GeoLine> rings;
    std::string error;
    if (!topojson::ReadTopoJsonFile((atlas / "land-10m.json").string(), "land", rings, error))
      return;
    dir_ = new TempDir(false);
    WriteSummary summary;
    written_ = WriteMask(RasteriseLand(rings), (dir_->path() / "kivar").string(), summary, error);
    files_ = summary.files;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!dir_) GTEST_SKIP() << "world-atlas not installed";
    ASSERT_TRUE(written_);
  }
  static int16_t Lookup(float lat, float lon) {
    static LandSeaMemory memory;
    return LandSeaLookup(memory, lat, lon, [](int n, auto& lsx, auto& lsdat) {
      lsx = ParseMaskWords(dir_->Read("kivar/" + MaskIndexName(n)));
      lsdat = ParseMaskWords(dir_->Read("kivar/" + MaskRunsName(n)));
      return !lsx.empty();
    });
  }
  static TempDir* dir_;
  static bool written_;
  static size_t files_;
};
TempDir* KivarMaskFiles::dir_ = nullptr;
bool KivarMaskFiles::written_ = false;
size_t KivarMaskFiles::files_ = 0;

TEST_F(KivarMaskFiles, NaturalEarthLandAnswersWellKnownPoints) {
  EXPECT_EQ(files_, 16u);
  struct Case {
    const char* where;
    float lat, lon;
    bool land;
  } cases[] = {
      {"Kassel, inland Germany", 51.3f, 9.5f, true},
      {"mid-Atlantic", 30, -40, false},
      {"Madeira", 32.75f, -16.95f, true},
      {"St Helena", -15.97f, -5.7f, true},
      {"off St Helena", -15.95f, -6.2f, false},
      {"inland Antarctica", -80, 30, true},
      {"Antarctica south of its outline's lowest point", -86, -156, true},
      {"the South Pole", -89.99f, 0, true},
      {"the South Pole, another meridian", -89.99f, 200, true},
      {"the North Pole", 89.99f, 0, false},
      {"Fiji across 180", -16.6f, 179.4f, true},
      {"Pacific east of 180", 30, -170, false},
      {"Ross Sea", -76, 180, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Lookup(c.lat, c.lon) != 0, c.land) << c.where;
}

// What the library may do to a child reading a damaged message: each is an
// outcome with its reason, what the child wrote before it is kept, and the
// other children are not disturbed.
TEST(KivarChildren, CrashStallAndMemoryAreOutcomesNotTheEndOfTheTool) {
  ChildLimits limits;
  limits.stall = std::chrono::milliseconds(300);
  limits.memoryBytes = uint64_t{256} << 20;
  const std::vector<std::function<void(int)>> work = {
      [](int fd) { WriteAll(fd, "fine"); },
      [](int fd) {
        WriteAll(fd, "half");
        std::raise(SIGSEGV);
      },
      [](int) {
        for (volatile bool spin = true; spin;) {
        }
      },
      [](int) {
        std::vector<char> huge(size_t{34} << 30);
        huge[0] = 1;
      },
  };
  const std::vector<ChildOutcome> out = RunInChildren(work, limits);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_TRUE(out[0].finished);
  EXPECT_EQ(out[0].output, "fine");
  EXPECT_FALSE(out[1].finished);
  EXPECT_EQ(out[1].output, "half");
  EXPECT_EQ(out[1].failure, "crashed (SIGSEGV)");
  EXPECT_FALSE(out[2].finished);
  EXPECT_EQ(out[2].failure, "took longer than 300 ms");
  EXPECT_FALSE(out[3].finished);
  EXPECT_EQ(out[3].failure, "needed more than 256 MB");
}

}  // namespace
