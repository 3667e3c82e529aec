// Closest point of approach: the storm's position at the reference time,
// the hourly walks of ship and storm, the comparison and its time text, and
// the list at the foot of the chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "support/tempdir.h"
#include "support/tracks.h"
#include "devices/graphics.h"
#include "devices/machine.h"
#include "devices/services.h"
#include "devices/video.h"
#include "wtview/cpa.h"
#include "wtview/routes.h"

namespace {

constexpr double kNmPerDegree = 6.373486E+06 * 5.399568E-04 * 3.141592654 / 180;
constexpr double kDegToRad = 3.141592654 / 180;

// Degrees of longitude for nm east along latitude lat.
double EastDeg(double nm, double lat) { return nm / (std::cos(lat * kDegToRad) * kNmPerDegree); }

StormFix Fix(double lat, double lon, const std::string& dtg) {
  StormFix f;
  f.latitude = static_cast<float>(lat);
  f.longitude = static_cast<float>(lon);
  f.dtg = dtg;
  return f;
}

class Cpa : public ::testing::Test {
 protected:
  void SetUp() override { Start("2026-12-22T10:00:00", 60, -20, 20, 30); }

  void Start(const char* clock, float north, float west, float south, float east) {
    setenv("WT_CLOCK", clock, 1);
    dev::ResetMachine();
    unsetenv("WT_CLOCK");
    v = Viewer{};
    v.layout = VgaLayout();
    dev::SetScreenMode(12);
    dev::SetClipRect(640, 0, 479, 0);
    SetChartRegion(v.map.chart, v.layout, north, west, south, east, 0);
    SetChartWindow(v.map.chart, v.layout);
  }
  // The one selected ship, plotted as the chart plots it (shipAtReference).
  void Ship(const std::vector<TrackLine>& points) {
    dir.Write("SHIP1.SHP", TrackFile("TESTER", 1, 1, points));
    SelectedShip ship;
    ship.fileName = "SHIP1.SHP";
    v.ships = {ship};
    PlotShips(v, 2, 1, 1, 13, kPlotNormal, v.weather.selection.productTime);
  }
  // 40N from 0E, 10 knots for 48 hours from 22 December 00Z: at the
  // reference time (2212) it is 120 nm east of its departure.
  void EastboundShip() {
    Ship({{"START", 40, 0, "12220000", 0, ""},
          {"END", 40, EastDeg(480, 40), "12240000", 10, "RH"}});
    ASSERT_EQ(v.shipAtReference.legIndex, 1);
  }
  void Storm(const std::string& name, const std::vector<StormFix>& fixes) {
    StormEntry e;
    e.track.stormName = name;
    e.track.fixCount = static_cast<int16_t>(fixes.size());
    for (size_t i = 0; i < fixes.size(); ++i) e.track.fixes[i] = fixes[i];
    e.fileNumber = static_cast<int>(v.storms.size()) + 1;
    v.storms.push_back(e);
  }
  // A storm nm north (negative: south) of the ship's reference position,
  // moving east at 10 knots from the reference time for 24 hours.
  void ParallelStorm(const std::string& name, double nm) {
    const double lat = 40 + nm / kNmPerDegree, lon = EastDeg(120, 40);
    Storm(name, {Fix(lat, lon, "122212"), Fix(lat, lon + EastDeg(240, lat), "122312")});
  }
  std::vector<uint8_t> Screen() const {
    const uint8_t* p = dev::DrawPixels();
    return std::vector<uint8_t>(p, p + 640 * 480);
  }
  int Count(int colour) const {
    const std::vector<uint8_t> s = Screen();
    return static_cast<int>(std::count(s.begin(), s.end(), colour));
  }

  TempDir dir;
  Viewer v;
};

TEST_F(Cpa, ParallelCoursesMeetAtTheReferenceTime) {
  EastboundShip();
  ParallelStorm("ALPHA", 100);
  UpdateStormCpa(v, 1, false);
  const StormEntry& e = v.storms[0];
  ASSERT_TRUE(e.referenceFound);
  EXPECT_NEAR(e.cpaDistance, 100, 0.5);
  EXPECT_EQ(e.cpaTime, "22/12");
  EXPECT_NEAR(e.shipLat, 40, 1e-3);
  EXPECT_NEAR(e.shipLon, EastDeg(120, 40), 1e-3);
  EXPECT_NEAR(e.stormLat, 40 + 100 / kNmPerDegree, 1e-3);
  EXPECT_NEAR(e.stormLon, EastDeg(120, 40), 1e-3);
  EXPECT_EQ(Count(8), 0) << "no trace unless asked";
  EXPECT_EQ(Count(3), 0);

  UpdateStormCpa(v, 1, true);
  EXPECT_GT(Count(8), 0) << "ship positions and the pairs' lines";
  EXPECT_GT(Count(3), 0) << "storm positions";
  EXPECT_EQ(v.storms[0].cpaTime, "22/12") << "the trace changes nothing";
}

TEST_F(Cpa, DepartureStandsInWhenNoDrPointMetTheReferenceTime) {
  // Departing at 18Z the ship has no DR point at 2212: its departure and
  // that time are used, and the storm is taken 6 hours into its leg.
  Ship({{"START", 40, 0, "12221800", 0, ""},
        {"END", 40, EastDeg(480, 40), "12241800", 10, "RH"}});
  ASSERT_EQ(v.shipAtReference.legIndex, 0);
  const double lat = 40 + 100 / kNmPerDegree;
  Storm("", {Fix(lat, -EastDeg(60, lat), "122212"), Fix(lat, EastDeg(180, lat), "122312")});
  UpdateStormCpa(v, 1, false);
  const StormEntry& e = v.storms[0];
  ASSERT_TRUE(e.referenceFound);
  EXPECT_EQ(e.cpaTime, "22/18");
  EXPECT_NEAR(e.cpaDistance, 100, 0.5);
  EXPECT_NEAR(e.stormLon, 0, 1e-3);
}

TEST_F(Cpa, EndedForecastsUseTheirLastFixOnly) {
  EastboundShip();
  // Last fix 50 nm ahead on the ship's track: the ship passes through it
  // later, but only its reference position is compared.
  const double ahead = EastDeg(170, 40);
  const struct {
    const char *first, *last;
    bool found;
  } cases[] = {
      {"122000", "122100", true},   // ended yesterday, this month
      {"122000", "122212", true},   // ended exactly at the reference time
      {"110100", "110200", false},  // ended in an earlier month
      {"122400", "122500", false},  // not begun yet
  };
  for (const auto& c : cases) {
    v.storms.clear();
    Storm("OLD", {Fix(38, ahead, c.first), Fix(40, ahead, c.last)});
    UpdateStormCpa(v, 1, false);
    const StormEntry& e = v.storms[0];
    EXPECT_EQ(e.referenceFound, c.found) << c.first << "-" << c.last;
    if (c.found) {
      EXPECT_NEAR(e.cpaDistance, 50, 0.1) << c.last;
      EXPECT_EQ(e.cpaTime, "22/12");
      EXPECT_FLOAT_EQ(e.stormLon, static_cast<float>(ahead));
      EXPECT_FLOAT_EQ(e.stormLat, 40);
    } else {
      EXPECT_EQ(e.cpaDistance, kNoCpa);
    }
  }
}

TEST_F(Cpa, StormNeverWithinRangeIsNotListed) {
  EastboundShip();
  ParallelStorm("FAR", -700);
  UpdateStormCpa(v, 1, false);
  ASSERT_TRUE(v.storms[0].referenceFound);
  EXPECT_NEAR(v.storms[0].cpaDistance, 700, 1);
  const std::vector<uint8_t> before = Screen();
  DrawCpaList(v, kCpaBand);
  EXPECT_TRUE(Screen() == before) << "no marker, no text, no line";
}

TEST_F(Cpa, ListedStormsStandEightPixelsApart) {
  EastboundShip();
  ParallelStorm("ALPHA", 100.5);
  ParallelStorm("FAR", -700);
  ParallelStorm("", 200.5);
  v.markerScale = 0.2f;
  DrawCpaLayer(v, kCpaBand);
  ASSERT_NEAR(v.storms[1].cpaDistance, 700, 1);

  const int bottom = v.layout.chartBottom;
  std::set<int> bandRows;
  const std::vector<uint8_t> s = Screen();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (s[y * 640 + x] == 10) bandRows.insert(y);
  std::set<int> expected;
  for (int top : {bottom - 18, bottom - 10})  // band rows of size-3 text: y - 7 .. y - 1
    for (int r = top - 7; r <= top - 1; ++r) expected.insert(r);
  EXPECT_EQ(bandRows, expected);
  EXPECT_GT(Count(9), 0) << "markers and lines";

  float lat = v.storms[0].shipLat, lon = v.storms[0].shipLon;
  EXPECT_EQ(CpaListText(v.storms[0], 1),
            "CPA ALPHA " + FormatPosition(lat, lon) + " DIST= 100 nm at 22/12");
  lat = v.storms[2].shipLat, lon = v.storms[2].shipLon;
  EXPECT_EQ(CpaListText(v.storms[2], 3),
            "CPA # 3 " + FormatPosition(lat, lon) + " DIST= 200 nm at 22/12");
}

TEST_F(Cpa, PrintedListHasNoBand) {
  EastboundShip();
  ParallelStorm("ALPHA", 100.5);
  DrawCpaLayer(v, 0);
  EXPECT_EQ(Count(10), 0);
  EXPECT_GT(Count(14), 0);
}

TEST_F(Cpa, ListNeedsExactlyOneShipAndTheListSwitchedOn) {
  EastboundShip();
  ParallelStorm("ALPHA", 100.5);
  v.cmd.cpaEnabled = false;
  DrawCpaLayer(v, kCpaBand);
  EXPECT_FALSE(v.storms[0].referenceFound);
  EXPECT_EQ(Count(14), 0);
}

TEST_F(Cpa, TimeTextWrapsIntoTheNextMonth) {
  // Day 31 18Z in a 31-day system month: the ship heads east along the
  // equator, the storm south across its track, meeting 30 hours later.
  Start("2026-12-31T10:00:00", 10, -5, -10, 15);
  Ship({{"START", 0, 0, "12311800", 0, ""},
        {"END", 0, EastDeg(480, 0), "01021800", 10, "RH"}});
  const double lon = EastDeg(300, 0);
  Storm("SOUTH", {Fix(5, lon, "123118"), Fix(5 - 600 / kNmPerDegree, lon, "010306")});
  UpdateStormCpa(v, 1, false);
  ASSERT_TRUE(v.storms[0].referenceFound);
  EXPECT_LT(v.storms[0].cpaDistance, 1);
  EXPECT_EQ(v.storms[0].cpaTime, "02/00");

  const struct {
    const char* reference;
    int hours, monthLength;
    const char* text;
  } cases[] = {
      {"2212", 0, 31, "22/12"}, {"2218", 6, 31, "23/00"}, {"3118", 30, 31, "02/00"},
      {"2818", 30, 28, "02/00"}, {"3000", 199, 30, "08/07"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CpaTimeText(c.reference, c.hours, c.monthLength), c.text) << c.reference;
}

TEST_F(Cpa, StormPositionOnItsLeg) {
  const StormFix a = Fix(0, 0, "122200"), b = Fix(0, EastDeg(120, 0), "122212");
  const struct {
    StormFix from, to;
    const char* reference;
    bool found;
    double nmAlong;  // from the leg's start fix
    int hour;
  } cases[] = {
      {a, b, "2200", true, 0, 0},
      {a, b, "2206", true, 60, 6},  // halfway in time is halfway along
      {a, b, "2212", false, 0, 0},  // the end fix's hour starts the next leg
      {a, b, "2300", false, 0, 0},
      {a, Fix(0, EastDeg(120, 0), "122200"), "2200", false, 0, 0},  // no time between the fixes
      {Fix(0, 0, "112200"), Fix(0, 1, "112212"), "2206", false, 0, 0},  // not this month
      {Fix(0, 0, "113018"), Fix(0, EastDeg(120, 0), "120106"), "0100", true, 60, 6},
      {a, Fix(0, 0, "122212"), "2206", true, 0, 6},  // a storm standing still
  };
  for (const auto& c : cases) {
    StormReference r;
    ASSERT_EQ(StormAtReference(v, 4, c.from, c.to, c.reference, r), c.found)
        << c.from.dtg << " " << c.reference;
    if (!c.found) continue;
    EXPECT_EQ(r.fixIndex, 4);
    EXPECT_EQ(r.hourOnLeg, c.hour);
    EXPECT_EQ(r.time, c.to.dtg.substr(0, 2) + c.reference);
    EXPECT_NEAR(r.lon * kNmPerDegree, c.nmAlong, 0.05) << c.reference;
  }
}

TEST_F(Cpa, ShipLegsWithoutSpeedOrLengthAddNothing) {
  ShipTrack t;
  const std::vector<TrackLine> points = {
      {"A", 0, 0, "12220000", 0, ""},
      {"B", 0, EastDeg(120, 0), "12221200", 10, "RH"},
      {"C", 0, EastDeg(120, 0), "12221300", 10, "RH"},  // no length
      {"D", 0, EastDeg(240, 0), "12230000", 0, "RH"},   // no speed: skipped
      {"E", 0, EastDeg(360, 0), "12231200", 10, "GC"},
  };
  ParseShipTrack(TrackFile("T", 1, 1, points), t);
  ASSERT_EQ(t.pointCount, 5);
  std::vector<LatLon> walk = ShipHourlyPositions(t, 1, {0, 0}, 200, 0);
  // 12 hours on leg 1, then from B straight on towards E: 24 hours more.
  ASSERT_EQ(walk.size(), 37u);
  for (size_t j = 0; j < walk.size(); ++j) {
    EXPECT_NEAR(walk[j].lon * kNmPerDegree, 10.0 * j, 0.05) << j;
    EXPECT_NEAR(walk[j].lat, 0, 1e-4);
  }
  EXPECT_EQ(ShipHourlyPositions(t, 1, {0, 0}, 5, 0).size(), 5u);
  EXPECT_EQ(ShipHourlyPositions(t, 1, {0, 0}, 1000, 0).size(), 37u);

  for (int k = 1; k < t.pointCount; ++k) t.points[k].soa = 0;
  walk = ShipHourlyPositions(t, 1, {0, 0}, 200, 0);
  ASSERT_EQ(walk.size(), 1u) << "the reference position alone";
  EXPECT_EQ(walk[0].lon, 0);

  for (int k = 1; k < t.pointCount; ++k) t.points[k].soa = 1e-6f;
  EXPECT_EQ(ShipHourlyPositions(t, 1, {0, 0}, 1000, 0).size(),
            static_cast<size_t>(kMaxCpaPositions));
}

TEST_F(Cpa, StormLegsWithoutTimeAddNothingAndStillStormsWait) {
  const double lat = 10;
  StormTrack t;
  t.fixCount = 3;
  t.fixes[0] = Fix(lat, 0, "122212");
  t.fixes[1] = Fix(lat, 1, "122212");  // same time: the storm is simply here now
  t.fixes[2] = Fix(lat, 1 + EastDeg(240, lat), "122312");
  StormReference r;
  EXPECT_FALSE(StormAtReference(v, 1, t.fixes[0], t.fixes[1], "2212", r));
  ASSERT_TRUE(StormAtReference(v, 2, t.fixes[1], t.fixes[2], "2212", r));
  EXPECT_EQ(r.fixIndex, 2);
  std::vector<LatLon> walk = StormHourlyPositions(v, t, r, 200);
  ASSERT_EQ(walk.size(), 25u);
  EXPECT_FLOAT_EQ(walk[0].lon, 1);
  EXPECT_NEAR((walk[24].lon - 1) * std::cos(lat * kDegToRad) * kNmPerDegree, 240, 0.1);

  // Walked from the first fix, the timeless leg only moves the storm to its end.
  r = {t.fixes[0].latitude, t.fixes[0].longitude, 1, 0, "122212"};
  walk = StormHourlyPositions(v, t, r, 10);
  ASSERT_EQ(walk.size(), 10u);
  EXPECT_FLOAT_EQ(walk[0].lon, 1);

  // Standing still from 00Z to 12Z, then 10 knots east.
  t.fixes[0] = Fix(lat, 0, "122200");
  t.fixes[1] = Fix(lat, 0, "122212");
  t.fixes[2] = Fix(lat, EastDeg(120, lat), "122300");
  ASSERT_TRUE(StormAtReference(v, 1, t.fixes[0], t.fixes[1], "2206", r));
  walk = StormHourlyPositions(v, t, r, 200);
  ASSERT_EQ(walk.size(), 19u) << "6 hours waiting, 12 moving";
  for (size_t j = 0; j <= 6; ++j) EXPECT_EQ(walk[j].lon, 0) << j;
  EXPECT_NEAR(walk[7].lon * std::cos(lat * kDegToRad) * kNmPerDegree, 10, 0.05);
}

TEST_F(Cpa, AcrossTheDateline) {
  Start("2026-12-22T10:00:00", 50, 170, 30, -170);
  ASSERT_NE(v.map.chart.crossesDateline, 0);
  Ship({{"START", 40, 178, "12220000", 0, ""},
        {"END", 40, 178 + EastDeg(480, 40) - 360, "12240000", 10, "RH"}});
  ASSERT_EQ(v.shipAtReference.legIndex, 1);
  const double lat = 40 + 100 / kNmPerDegree, lon = 178 + EastDeg(120, 40);
  // As the storm plot leaves them: east of 180 on this chart.
  Storm("DATE", {Fix(lat, lon, "122212"), Fix(lat, lon + EastDeg(240, lat), "122312")});
  UpdateStormCpa(v, 1, false);
  ASSERT_TRUE(v.storms[0].referenceFound);
  EXPECT_NEAR(v.storms[0].cpaDistance, 100, 0.5);
  EXPECT_GT(v.storms[0].shipLon, 180);
}

// The computation itself needs no files, no clock and no screen: in a child
// process without a machine it still finds the CPA of a storm 60 nm north of
// a ship on the same course and speed.
TEST(CpaCore, PureWithoutTheMachine) {
  ShipTrack track;
  track.pointCount = 2;
  track.points[0] = TrackPoint{"START", 0, 0, "12220000", 0, ""};
  track.points[1] = TrackPoint{"END", 0, static_cast<float>(EastDeg(240, 0)), "12230000", 10, "RH"};
  StormTrack storm;
  storm.fixCount = 2;
  const double north = 60 / kNmPerDegree;
  storm.fixes[0] = Fix(north, 0, "122200");
  storm.fixes[1] = Fix(north, EastDeg(240, north), "122300");
  CpaSetting setting;
  setting.monthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  setting.systemMonth = 12;
  EXPECT_EXIT(
      {
        dev::StopMachine();
        const CpaResult r = ComputeCpa(track, ShipAtReference{}, "", storm, setting);
        const bool ok = r.referenceFound && std::fabs(r.distance - 60) < 0.5 && r.time == "22/00" &&
                        r.shipWalk.size() == 24 && r.stormWalk.size() == 24;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
