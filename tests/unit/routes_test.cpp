// Route plotting: DR points along a leg, labels that avoid each other, the
// chart extent of the selected tracks.
#include "wtview/routes.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "devices/graphics.h"
#include "devices/machine.h"
#include "devices/services.h"
#include "devices/video.h"
#include "support/chartviewer.h"
#include "support/pixels.h"
#include "support/tempdir.h"
#include "wtview/ships.h"
#include "wtview/startup.h"

namespace {

constexpr float kNmPerDegree = 6.373486E+06f * 5.399568E-04f * 3.141592654f / 180;

class Plot : public ::testing::Test {
 protected:
  void SetUp() override { StartChartViewer(v, "2026-12-22T10:00:00", 10, -10, -10, 10); }
  // A rhumb leg east along the equator from 0 deg, soa knots, DTGs given.
  float Leg(const std::string& dtg1, const std::string& dtg2, float soa, float nm,
            const std::string& productTime, int16_t style = kPlotNormal) {
    float total = 0;
    LegEnds leg{0, 0, 0, nm / kNmPerDegree, dtg1, dtg2};
    v.shipAtReference = {};
    PlotLeg(v, 1, leg, "RH", soa, style, false, 13, total, 1, productTime, true);
    return total;
  }
  Viewer v;
};

TEST_F(Plot, TwentyFourHourLegHasDrPointsAtTwelveAndMidnight) {
  // From 06:00 at 10 knots for 240 nm: DR points at 60 nm (12Z) and 180 nm (00Z).
  EXPECT_EQ(Leg("12220600", "12230600", 10, 240, "122212"), 240);
  EXPECT_EQ(v.shipAtReference.legIndex, 1);
  EXPECT_NEAR(v.shipAtReference.lon * kNmPerDegree, 60, 0.05);
  Leg("12220600", "12230600", 10, 240, "122300");
  EXPECT_NEAR(v.shipAtReference.lon * kNmPerDegree, 180, 0.05);
  Leg("12220600", "12230600", 10, 240, "122312");
  EXPECT_EQ(v.shipAtReference.legIndex, 0) << "arrival at 06Z: no DR point at 12Z";
}

TEST_F(Plot, ReferenceOnALegFromTheMonthBefore) {
  // The clock is in December. From 30 November 18:00 at 10 knots the
  // 1 December 12Z point lies 180 nm on; the 30 November 12Z point of
  // another leg is not December's day 30.
  for (int16_t style : {kPlotNormal, kPlotDrPoints}) {
    Leg("11301800", "12021800", 10, 480, "120112", style);
    EXPECT_EQ(v.shipAtReference.legIndex, 1) << "style " << style;
    EXPECT_NEAR(v.shipAtReference.lon * kNmPerDegree, 180, 0.05) << "style " << style;
    Leg("11300000", "12020000", 10, 480, "123012", style);
    EXPECT_EQ(v.shipAtReference.legIndex, 0) << "style " << style;
  }
}

TEST_F(Plot, ShortLegsAreDrawnAndCounted) {
  // Six hours from 09:00: the 12Z report falls inside the leg at 30 nm.
  EXPECT_EQ(Leg("12220900", "12221500", 10, 60, "122212"), 60);
  EXPECT_NEAR(v.shipAtReference.lon * kNmPerDegree, 30, 0.05);
  // Two hours from 13:00: the next report (00Z) lies beyond the leg's end.
  EXPECT_EQ(Leg("12221300", "12221500", 10, 20.4f, "122300"), 20);
  EXPECT_EQ(v.shipAtReference.legIndex, 0);
  // The line itself is drawn to the end.
  EXPECT_EQ(PixelAt(gfx::ScreenX(10 * 60 / kNmPerDegree), gfx::ScreenY(0)), 13);
}

TEST_F(Plot, LegsThatGoNowhereAddNothing) {
  EXPECT_EQ(Leg("12221500", "12221500", 10, 60, ""), 0) << "no time";
  EXPECT_EQ(Leg("12221500", "12221300", 10, 60, ""), 0) << "end before start";
  EXPECT_EQ(Leg("12221300", "12221500", 10, 0, ""), 0) << "no length";
}

TEST_F(Plot, ReferenceTimeFromTheDateOrTheProduct) {
  EXPECT_EQ(ReferenceTime(v, ""), "2212");
  v.config.synopticHour2 = "18";
  EXPECT_EQ(ReferenceTime(v, ""), "2218");
  EXPECT_EQ(ReferenceTime(v, "122406"), "2406");
}

TEST_F(Plot, SecondLabelAvoidsTheFirst) {
  // Course 0: first placement right of the point, the alternative left of it.
  PlaceLabel(v, "2212", 200, 200, 0, 3, 6, 13, 0);
  LabelBox first = v.lastLabelBox;
  EXPECT_EQ(first.left, 205);
  EXPECT_EQ(first.top, 204);
  EXPECT_EQ(first.right, 205 + 24);
  EXPECT_EQ(first.bottom, 210);
  PlaceLabel(v, "2300", 202, 202, 0, 3, 6, 13, 0);
  EXPECT_EQ(v.lastLabelBox.left, 202 - 24 - 4);
  // A label outside the chart is not drawn but still remembered.
  PlaceLabel(v, "0112", 5, 5, 0, 3, 6, 13, 0);
  EXPECT_EQ(v.lastLabelBox.left, 10);
}

TEST_F(Plot, VerticalLabelsAcrossAnEastWestTrack) {
  PlaceLabel(v, "2212", 200, 200, 90, 3, 6, 13, 0);
  EXPECT_EQ(v.lastLabelBox.left, 197);
  EXPECT_EQ(v.lastLabelBox.top, 208);
  EXPECT_EQ(v.lastLabelBox.right, 203) << "one character wide";
  EXPECT_EQ(v.lastLabelBox.bottom, 232);
}

TEST(LabelsOverlap, ClosedRectangles) {
  const struct {
    LabelBox a, b;
    bool overlap;
  } cases[] = {
      {{0, 0, 10, 10}, {10, 10, 20, 20}, true},  // one shared corner pixel
      {{0, 0, 10, 10}, {11, 0, 20, 10}, false},
      {{0, 0, 10, 10}, {2, 2, 3, 3}, true},
      {{0, 0, 10, 10}, {0, 11, 10, 20}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LabelsOverlap(c.a, c.b), c.overlap);
    EXPECT_EQ(LabelsOverlap(c.b, c.a), c.overlap);
  }
}

TEST(ShipList, LineLayout) {
  EXPECT_EQ(ShipListLine(std::string(30, 'X'), "NORFOLK"),
            "  " + std::string(30, 'X') + " NORFOLK" + std::string(13, ' '));
  EXPECT_EQ(ShipListLine("A", "A PORT NAME LONGER THAN TWENTY").size(), 53u);
}

class Extent : public ::testing::Test {
 protected:
  void SetUp() override { dev::ResetMachine(); }
  void Ship(const std::string& file, int classification, std::vector<std::pair<float, float>> pts) {
    std::string s =
        "S," + std::to_string(pts.size()) + " " + std::to_string(classification) + " 1\r\n";
    int day = 10;
    for (auto [lat, lon] : pts)
      s += "P, " + std::to_string(lat) + " ," + std::to_string(lon) + " ,12" +
           std::to_string(day++) + "0000, 10 ,RH\r\n";
    dir.Write(file, s);
    SelectedShip ship;
    ship.fileName = file;
    v.ships.push_back(ship);
  }
  TempDir dir;
  Viewer v;
};

TEST_F(Extent, EastwardAcrossTheDateline) {
  Ship("A.SHP", 1, {{10, 170}, {20, -170}});
  ChartExtent e = ComputeChartExtent(v);
  EXPECT_TRUE(e.dateline);
  EXPECT_FLOAT_EQ(e.west, 170);
  EXPECT_FLOAT_EQ(e.east, 190);
  EXPECT_FLOAT_EQ(e.north, 20);
  EXPECT_FLOAT_EQ(e.south, 10);
  EXPECT_EQ(v.ships[0].pointCount, 2);
  EXPECT_EQ(v.ships[0].arrivalDtg, "12110000");
}

TEST_F(Extent, AcrossGreenwichIsNoDateline) {
  Ship("A.SHP", 3, {{50, -10}, {52, 10}});
  Ship("B.SHP", 1, {{40, -20}, {41, -15}});
  ChartExtent e = ComputeChartExtent(v);
  EXPECT_FALSE(e.dateline);
  EXPECT_FLOAT_EQ(e.west, -20);
  EXPECT_FLOAT_EQ(e.east, 10);
  EXPECT_EQ(v.classificationIndex, 3) << "raised to the highest of the ships";
}

TEST_F(Extent, MissingFilesAreSkipped) {
  Ship("A.SHP", 1, {{10, 10}, {11, 11}});
  SelectedShip gone;
  gone.fileName = "GONE.SHP";
  v.ships.insert(v.ships.begin(), gone);
  ChartExtent e = ComputeChartExtent(v);
  EXPECT_FLOAT_EQ(e.west, 10);
  EXPECT_EQ(v.ships[0].pointCount, 0);
}

}  // namespace
