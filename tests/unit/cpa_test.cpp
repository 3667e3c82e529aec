// Closest point of approach: the storm's position at the reference time,
// the hourly walks of ship and storm, the comparison and its time text, and
// the list at the foot of the chart.
#include "wtview/cpa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "devices/graphics.h"
#include "devices/machine.h"
#include "devices/services.h"
#include "devices/video.h"
#include "support/chartviewer.h"
#include "support/tempdir.h"
#include "support/tracks.h"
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

// Along the rhumb line from a to b, the fraction f of its length: the
// latitude moves evenly, the longitude with the Mercator latitude.
LatLon OnRhumb(const StormFix& a, const StormFix& b, double f) {
  const auto mercator = [](double lat) { return std::log(std::tan((45 + lat / 2) * kDegToRad)); };
  const double lat = a.latitude + (b.latitude - a.latitude) * f;
  const double m0 = mercator(a.latitude), m1 = mercator(b.latitude);
  const double g = std::fabs(m1 - m0) > 1e-9 ? (mercator(lat) - m0) / (m1 - m0) : f;
  return {static_cast<float>(lat),
          static_cast<float>(a.longitude + (b.longitude - a.longitude) * g)};
}

// nm along the great circle from a towards b, by unit vectors.
LatLon OnGreatCircle(const LatLon& a, const LatLon& b, double nm) {
  const auto unit = [](const LatLon& p) {
    const double la = p.lat * kDegToRad, lo = p.lon * kDegToRad;
    return std::array<double, 3>{std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo),
                                 std::sin(la)};
  };
  const std::array<double, 3> u = unit(a), w = unit(b);
  const double omega = std::acos(u[0] * w[0] + u[1] * w[1] + u[2] * w[2]);
  const double s = nm / kNmPerDegree * kDegToRad;
  std::array<double, 3> p{};
  for (int i = 0; i < 3; ++i)
    p[i] = (std::sin(omega - s) * u[i] + std::sin(s) * w[i]) / std::sin(omega);
  return {static_cast<float>(std::asin(p[2]) / kDegToRad),
          static_cast<float>(std::atan2(p[1], p[0]) / kDegToRad)};
}

double Nm(const LatLon& a, const LatLon& b) {
  const double la = a.lat * kDegToRad, lb = b.lat * kDegToRad;
  const double c = std::sin(la) * std::sin(lb) +
                   std::cos(la) * std::cos(lb) * std::cos((b.lon - a.lon) * kDegToRad);
  return std::acos(std::clamp(c, -1.0, 1.0)) / kDegToRad * kNmPerDegree;
}

class Cpa : public ::testing::Test {
 protected:
  void SetUp() override { Start("2026-12-22T10:00:00", 60, -20, 20, 30); }

  void Start(const char* clock, float north, float west, float south, float east) {
    StartChartViewer(v, clock, north, west, south, east);
  }
  // The one selected ship, plotted as the chart plots it (shipAtReference).
  void Ship(const std::vector<TrackLine>& points) {
    dir.Write("SHIP1.SHP", TrackFile("TESTER", 1, 1, points));
    SelectedShip ship;
    ship.fileName = "SHIP1.SHP";
    v.ships = {ship};
    PlotShips(v, kPlotTracks, 1, 1, 13, kPlotNormal, v.weather.selection.productTime);
  }
  // 40N from 0E, 10 knots for 48 hours from 22 December 00Z: at the
  // reference time (2212) it is 120 nm east of its departure.
  void EastboundShip() {
    Ship(
        {{"START", 40, 0, "12220000", 0, ""}, {"END", 40, EastDeg(480, 40), "12240000", 10, "RH"}});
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
  Ship({{"START", 40, 0, "12221800", 0, ""}, {"END", 40, EastDeg(480, 40), "12241800", 10, "RH"}});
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

TEST_F(Cpa, StormsBegunLaterAreComparedFromTheirFirstFix) {
  EastboundShip();
  // First fix 6 hours after the reference time, 30 nm north of where the
  // ship is then (180 nm east), moving east with it at 10 knots.
  const double lat = 40 + 30 / kNmPerDegree;
  Storm("LISA", {Fix(lat, EastDeg(180, 40), "122218"),
                 Fix(lat, EastDeg(180, 40) + EastDeg(120, lat), "122306")});
  // Its forecast begins once the ship has arrived: nothing to compare.
  Storm("LATE", {Fix(lat, 0, "122406"), Fix(lat, 1, "122418")});
  DrawCpaLayer(v, kCpaBand);
  const StormEntry& e = v.storms[0];
  ASSERT_TRUE(e.referenceFound);
  EXPECT_NEAR(e.cpaDistance, 30, 0.2);
  EXPECT_EQ(e.cpaTime, "22/18") << "the hour of its first fix";
  EXPECT_NEAR(e.shipLon, EastDeg(180, 40), 1e-3);
  EXPECT_EQ(v.storms[1].cpaDistance, kNoCpa);
  EXPECT_GT(Count(kCpaBand), 100) << "LISA listed";
}

TEST_F(Cpa, ClosestBetweenTwoHours) {
  EastboundShip();
  // The storm crosses the ship's track southward at 10 knots 24 nm ahead of
  // it: they meet 2.4 hours after the reference time, between two hourly
  // positions 5.7 nm and 6.3 nm apart.
  const double lon = EastDeg(144, 40);
  Storm("CROSS",
        {Fix(40 + 24 / kNmPerDegree, lon, "122212"), Fix(40 - 96 / kNmPerDegree, lon, "122300")});
  UpdateStormCpa(v, 1, false);
  const StormEntry& e = v.storms[0];
  ASSERT_TRUE(e.referenceFound);
  EXPECT_LT(e.cpaDistance, 0.1);
  EXPECT_NEAR(e.shipLon, lon, 0.005);
  EXPECT_NEAR(e.stormLat, 40, 0.005);
  EXPECT_EQ(e.cpaTime, "22/14") << "the nearest whole hour";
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
  Ship({{"START", 0, 0, "12311800", 0, ""}, {"END", 0, EastDeg(480, 0), "01021800", 10, "RH"}});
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
      {"2212", 0, 31, "22/12"},  {"2218", 6, 31, "23/00"},   {"3118", 30, 31, "02/00"},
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
      {a, Fix(0, EastDeg(120, 0), "122200"), "2200", false, 0, 0},      // no time between the fixes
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

namespace {

// The demo's Atlantic crossing and KARL, dated from 22 December.
const std::vector<TrackLine> kAtlanticStar = {{"NEW YORK", 40.68333, -74.03333, "12200600", 0, ""},
                                              {"AMBROSE LIGHT", 40.45, -73.8, "12200730", 12, "RH"},
                                              {"3900N 01000W", 39, -10, "12271412", 16.5, "GC"},
                                              {"LISBON", 38.7, -9.15, "12271836", 10, "RH"}};
const std::vector<StormFix> kKarl = {Fix(35, -60, "122112"), Fix(39, -55, "122212"),
                                     Fix(43, -48, "122312"), Fix(47, -40, "122412"),
                                     Fix(51, -30, "122512")};

// The smallest distance between ship and storm sampled every minute, by
// positions found on their own: the ship on the great circle from its
// reference position at its SOA, the storm by time between two fixes.
// Times in hours of December.
double SampledCpa(const ShipAtReference& shipAt, const TrackPoint& legEnd, double t0,
                  const std::vector<StormFix>& storm) {
  const auto hoursOf = [](const std::string& dtg) {
    return (std::stoi(dtg.substr(2, 2)) - 1) * 24.0 + std::stoi(dtg.substr(4, 2));
  };
  const LatLon start{shipAt.lat, shipAt.lon}, end{legEnd.latitude, legEnd.longitude};
  double best = 1e9;
  for (double t = std::max(t0, hoursOf(storm.front().dtg)); t <= hoursOf(storm.back().dtg);
       t += 1.0 / 60) {
    size_t k = 0;
    while (k + 2 < storm.size() && hoursOf(storm[k + 1].dtg) <= t) ++k;
    const double f =
        (t - hoursOf(storm[k].dtg)) / (hoursOf(storm[k + 1].dtg) - hoursOf(storm[k].dtg));
    const LatLon ship = OnGreatCircle(start, end, legEnd.soa * (t - t0));
    best = std::min(best, Nm(ship, OnRhumb(storm[k], storm[k + 1], f)));
  }
  return best;
}

}  // namespace

TEST_F(Cpa, KarlIsAsCloseFromEitherReferenceHour) {
  Start("2026-12-22T10:00:00", 60, -80, 20, 0);
  ShipTrack track;
  ParseShipTrack(TrackFile("ATLANTIC STAR", 1, 1, kAtlanticStar), track);
  const struct {
    const char* productTime;
    int day, hour;
  } references[] = {{"122300", 23, 0}, {"122312", 23, 12}, {"122212", 22, 12}};
  std::vector<double> found;
  for (const auto& r : references) {
    v.weather.selection.productTime = r.productTime;
    v.storms.clear();
    Ship(kAtlanticStar);
    ASSERT_EQ(v.shipAtReference.legIndex, 2) << r.productTime;
    Storm("KARL", kKarl);
    UpdateStormCpa(v, 1, false);
    const StormEntry& e = v.storms[0];
    ASSERT_TRUE(e.referenceFound) << r.productTime;
    const double sampled =
        SampledCpa(v.shipAtReference, track.points[2], (r.day - 1) * 24.0 + r.hour, kKarl);
    EXPECT_NEAR(e.cpaDistance, sampled, 1) << r.productTime << ": the continuous CPA";
    found.push_back(e.cpaDistance);
  }
  EXPECT_NEAR(found[0], found[1], 2) << "00Z and 12Z references";
}
