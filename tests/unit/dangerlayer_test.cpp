// The chart's danger layer: the reference time it follows, the ships'
// walks, the entry time of the CPA list, and what it draws.
#include "wtview/dangerlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "devices/graphics.h"
#include "devices/machine.h"
#include "devices/services.h"
#include "devices/video.h"
#include "support/chartviewer.h"
#include "support/tempdir.h"
#include "support/tracks.h"
#include "wtview/cpa.h"
#include "wtview/routes.h"

namespace {

constexpr double kNmPerDegree = 6.373486E+06 * 5.399568E-04 * 3.141592654 / 180;
constexpr double kDegToRad = 3.141592654 / 180;

double EastDeg(double nm, double lat) { return nm / (std::cos(lat * kDegToRad) * kNmPerDegree); }

class DangerLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    StartChartViewer(v, "2026-12-22T10:00:00", 60, -20, 20, 30);
    v.cmd.displayToggle[kToggleStorms] = true;
    v.cmd.displayToggle[kToggleDanger] = true;
    v.danger.allowancesRead = true;  // the defaults, no DANGER.DAT
    // 40N from 0E at 10 knots for 48 hours from 22 December 00Z: at the
    // reference time (22/12) it is 120 nm east of its departure.
    dir.Write("SHIP1.SHP", TrackFile("TESTER", 1, 1,
                                     {{"START", 40, 0, "12220000", 0, ""},
                                      {"END", 40, EastDeg(480, 40), "12240000", 10, "RH"}}));
    SelectedShip ship;
    ship.fileName = "SHIP1.SHP";
    v.ships = {ship};
    Plot();
  }
  void Plot() { PlotShips(v, kPlotTracks, 1, 1, 13, kPlotNormal, v.weather.selection.productTime); }
  void Storm(const std::string& name, double lat, double lon, float radius,
             std::vector<std::string> dtgs) {
    StormEntry e;
    e.track.stormName = name;
    for (const std::string& dtg : dtgs)
      e.track.fixes[static_cast<size_t>(e.track.fixCount++)] =
          StormFix{static_cast<float>(lat), static_cast<float>(lon), radius, dtg};
    e.fileNumber = static_cast<int>(v.storms.size()) + 1;
    v.storms.push_back(e);
  }
  // A storm standing on the ship's track 200 nm ahead of its reference
  // position from 22/12 to 24/12, wind radius 50 nm.
  void StormAhead() { Storm("AHEAD", 40, EastDeg(320, 40), 50, {"122212", "122412"}); }
  int Count(int colour) const {
    const uint8_t* p = dev::DrawPixels();
    return static_cast<int>(std::count(p, p + 640 * 480, colour));
  }

  TempDir dir;
  Viewer v;
};

TEST_F(DangerLayer, ReferenceTimeIsTheValidTimeOrToday) {
  EXPECT_EQ(DangerReferenceTime(v), "122212");
  v.weather.selection.productTime = "122300";
  EXPECT_EQ(DangerReferenceTime(v), "122300");
}

TEST_F(DangerLayer, EntryTimeOfTheShipRunningIntoAStationaryStorm) {
  // At hour h after 22/12 the ship is 200 - 10 h nm from the storm and the
  // area's radius is 50 + 100 h / 24: h 10: 100 > 91.7; h 11: 90 < 95.8.
  StormAhead();
  Storm("FAR", 10, 0, 100, {"122212", "122412"});
  StoreDangerEntries(v);
  EXPECT_EQ(v.storms[0].dangerFrom, "22/23");
  EXPECT_EQ(v.storms[1].dangerFrom, "") << "a storm the ship stays clear of";

  // Off, the list is as it always was.
  v.cmd.displayToggle[kToggleDanger] = false;
  StoreDangerEntries(v);
  EXPECT_EQ(v.storms[0].dangerFrom, "");
  v.cmd.displayToggle[kToggleDanger] = true;
  v.cmd.displayToggle[kToggleStorms] = false;
  StoreDangerEntries(v);
  EXPECT_EQ(v.storms[0].dangerFrom, "") << "no storms shown, no areas";
}

TEST_F(DangerLayer, EntryFollowsTheValidTime) {
  // From 23/00 the ship is 80 nm off and the storm's own 50 nm holds at
  // that hour: 80 - 10 h <= 50 + 100 h / 24 from h 3, at 23/03.
  StormAhead();
  v.weather.selection.productTime = "122300";
  Plot();
  ASSERT_EQ(v.shipAtReference.legIndex, 1);
  StoreDangerEntries(v);
  EXPECT_EQ(v.storms[0].dangerFrom, "23/03");
}

TEST_F(DangerLayer, CpaListSaysWhenTheShipEnters) {
  StormAhead();
  v.markerScale = 0.2f;
  DrawCpaLayer(v, kCpaBand);
  const StormEntry& e = v.storms[0];
  ASSERT_TRUE(e.referenceFound);
  ASSERT_LT(e.cpaDistance, 10);
  float lat = e.shipLat, lon = e.shipLon;
  EXPECT_EQ(CpaListText(e, 1), "CPA AHEAD " + FormatPosition(lat, lon) +
                                   " DIST= " + std::to_string(int(e.cpaDistance)) + " nm at " +
                                   e.cpaTime + " IN DANGER AREA FROM 22/23");
  // The ship is inside the area at its CPA, so it entered no later.
  EXPECT_LE(e.dangerFrom, e.cpaTime);

  // The longest line there can be still ends inside the chart.
  StormEntry longest = e;
  longest.track.stormName = "ABCDEFGHIJKL";
  longest.shipLat = -45.55f, longest.shipLon = -170.55f;
  longest.cpaDistance = 599.9f;
  longest.cpaTime = "31/23";
  longest.dangerFrom = "31/23";
  EXPECT_LE(55 + 6 * static_cast<int>(CpaListText(longest, 20).size()), v.layout.chartRight);
}

TEST_F(DangerLayer, DrawsTheAreaUnderAndTheWarningOverTheTrack) {
  StormAhead();
  const int storm = Count(2), warning = Count(9);
  DrawDangerAreas(v);
  EXPECT_GT(Count(2), storm + 200) << "outline and hatch in the storm colour";
  ASSERT_EQ(v.danger.areas.size(), 1u);
  EXPECT_FALSE(v.danger.areas[0].rings.empty());
  DrawDangerTracks(v);
  const int dashed = Count(9) - warning;
  EXPECT_GT(dashed, 10) << "the hours inside, in the CPA colour";
  // Dashes, not a line: along the ship's row some pixels between the first
  // and the last warning pixel are not in the warning colour.
  const uint8_t* p = dev::DrawPixels();
  const int row = gfx::ScreenY(ToMinutes(40.0f));
  int first = -1, last = -1, gaps = 0;
  for (int x = 0; x < 640; ++x)
    if (p[row * 640 + x] == 9) last = x, first = first < 0 ? x : first;
  for (int x = first; x >= 0 && x <= last; ++x) gaps += p[row * 640 + x] != 9;
  EXPECT_GT(gaps, 3);

  // The areas are kept while the storm stays the same.
  const auto* rings = v.danger.areas[0].rings.data();
  DrawDangerAreas(v);
  EXPECT_EQ(v.danger.areas[0].rings.data(), rings);
}

TEST_F(DangerLayer, ShipWalkStartsAtTheReferenceOrTheDeparture) {
  ShipTrack track;
  LoadShipTrack("SHIP1.SHP", track);
  const DangerShipWalk now = ShipDangerWalk(v, track);
  ASSERT_FALSE(now.hourly.empty());
  EXPECT_EQ(now.startHour, 0);
  EXPECT_NEAR(now.hourly[0].lon, EastDeg(120, 40), 1e-3);
  // Two ships: each found on its own, by its time along the leg.
  v.ships.push_back(v.ships[0]);
  const DangerShipWalk both = ShipDangerWalk(v, track);
  ASSERT_FALSE(both.hourly.empty());
  EXPECT_NEAR(both.hourly[0].lon, EastDeg(120, 40), 1e-3);
  // A voyage that has not begun starts at its departure, hours later.
  v.weather.selection.productTime = "122100";
  const DangerShipWalk early = ShipDangerWalk(v, track);
  EXPECT_EQ(early.startHour, 24);
  ASSERT_FALSE(early.hourly.empty());
  EXPECT_NEAR(early.hourly[0].lon, 0, 1e-4);
  // One that has ended has no walk.
  v.weather.selection.productTime = "122600";
  EXPECT_TRUE(ShipDangerWalk(v, track).hourly.empty());
}

}  // namespace
