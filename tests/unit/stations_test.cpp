// Station models: the settings file, the symbol table's colours, the
// elements of a report at their documented offsets, ship reports, the
// thinning grid, and what is drawn for calm winds and cloud amounts.
#include "wtview/wt_plots/stations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devices/graphics.h"
#include "devices/machine.h"
#include "devices/numeric.h"
#include "devices/services.h"
#include "devices/video.h"
#include "support/machine.h"
#include "support/pixels.h"
#include "support/tempdir.h"
#include "support/weather.h"

namespace {

// A land report with every field filled, as read from its file.
ObservationReport Land() {
  // The comma operator runs the formatting first and drops its result, then hands the filled line
  // to the parser. Going through the text gives the fields the widths and padding they would have
  // when read from a file.
  std::string line, error;
  return ParseObservationLine(
      (FormatObservationLine(FullLandReport("40.0", "-40.0"), line, error), line));
}

// Builds on Land() and goes through the same text form, but reports a formatting failure. value78
// is in tenths: "125" is later drawn as "(12.5)".
ObservationReport Ship(const char* value78) {
  std::string line, error;
  EXPECT_TRUE(FormatObservationLine(FullShipReport(Land(), value78), line, error)) << error;
  return ParseObservationLine(line);
}

// The switch number alone is not enough, as switch 8 yields both a text and a symbol. The result
// points into es, so it is good only as long as that vector lives; a temporary passed in lasts to
// the end of the full expression.
const StationElement* Find(const std::vector<StationElement>& es, int sw, bool symbol) {
  for (const StationElement& e : es)
    if (e.station == sw && e.symbol == symbol) return &e;
  return nullptr;
}

}  // namespace

TEST(StationSettings, FirstItemOfTheFirstLine) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {{"1111111111111100000\r\nxx", "1111111111111100000"},
               {"0000000000000000001,comment\r\n", "0000000000000000001"},
               {"\"1010\"", "1010"},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(ParseStationModelSettings(c.text).line, c.line) << c.text;
  StationModelSettings shortLine = ParseStationModelSettings("11");
  // Positions count from 1, so "11" covers switches 1 and 2, and asking beyond the end of the line
  // answers off.
  EXPECT_TRUE(shortLine.On(2));
  EXPECT_FALSE(shortLine.On(3)) << "missing positions are off";
  EXPECT_FALSE(shortLine.On(19));
}

class StationFiles : public MachineTest {};

TEST_F(StationFiles, MissingSettingsAreCreatedWhereTheyCanBe) {
  TempDir dir;
  // No \KIVAR\FIELDS folder: the defaults, and nothing written.
  setenv("WT_DRIVE", dir.path().c_str(), 1);
  // Three states follow in order: no folder, a folder without the file, and a file with its own
  // line. Only the second may write, and it has to leave the defaults with a line end behind.
  EXPECT_EQ(ReadStationModelSettings().line, kDefaultStationSettings);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "kivar"));
  std::filesystem::create_directories(dir.path() / "KIVAR/FIELDS");
  EXPECT_EQ(ReadStationModelSettings().line, kDefaultStationSettings);
  EXPECT_EQ(dir.Read("KIVAR/FIELDS/stmodel.dat"), std::string(kDefaultStationSettings) + "\r\n");
  dir.Write("KIVAR/FIELDS/STMODEL.DAT", "0000000000000000001\r\n");
  EXPECT_TRUE(ReadStationModelSettings().On(19));
  // A failed EXPECT does not leave the test, so this line is still reached and the variable does
  // not carry over into later tests.
  unsetenv("WT_DRIVE");
}

TEST(StationSymbols, TendencyCloudAndCourseSymbolsTakeThePlotColour) {
  // The plot colour goes in as two digits after the C: 6 gives "C06" and 12 gives "C12". Entry 4
  // holds its own C14 and must come through unchanged.
  auto table = WeatherSymbolsFor(6);
  EXPECT_EQ(table[4], "C14 U5 R1 F1 E1 F1 E1 F1 E1") << "weather symbols keep their colours";
  EXPECT_EQ(table[110], "C06 E6 F3");
  EXPECT_EQ(table[159], "C06");
  EXPECT_EQ(WeatherSymbolsFor(12)[121], "C12 R7 U1 H2 L3 G2 D1");
  EXPECT_EQ(table[100], " ");
}

TEST(StationLayout, ElementsAtTheirOffsets) {
  StationModelSettings all;
  // All 19 switches are on, so an element that is absent below is absent because of the report and
  // not because of a setting.
  all.line = "1111111111111111111";
  std::vector<StationElement> es = StationElements(Land(), all);
  struct Case {
    int sw;
    bool symbol;
    int dx, dy;
    const char* text;
    int index;
  } cases[] = {
      {5, false, -20, -4, "12", 0}, {3, true, -15, 4, "", 61},   {6, false, -20, 13, "  8", 0},
      {4, false, 4, -4, "132", 0},  {10, true, 16, 13, "", 106}, {12, true, -5, 12, "", 125},
      {11, false, 5, 13, "7", 0},   {1, false, -6, 23, "1", 0},  {14, true, -3, -13, "", 142},
      {8, false, 7, 4, "12", 0},    {8, true, 22, 0, "", 112},   {19, false, -18, 29, "03772 ", 0},
  };
  for (const Case& c : cases) {
    const StationElement* e = Find(es, c.sw, c.symbol);
    // This must be an ASSERT: the next lines follow the pointer, and a missing element would
    // otherwise crash the test rather than name the switch.
    ASSERT_NE(e, nullptr) << "switch " << c.sw;
    EXPECT_EQ(e->dx, c.dx) << "switch " << c.sw;
    EXPECT_EQ(e->dy, c.dy) << "switch " << c.sw;
    if (c.symbol)
      EXPECT_EQ(e->index, c.index) << "switch " << c.sw;
    else
      EXPECT_EQ(e->text, c.text) << "switch " << c.sw;
  }
  EXPECT_EQ(Find(es, 13, true), nullptr) << "a middle cloud of \"/\" draws nothing";
  EXPECT_EQ(Find(es, 15, true), nullptr) << "no ship groups for a land station";

  StationModelSettings defaults;
  EXPECT_EQ(Find(StationElements(Land(), defaults), 19, false), nullptr)
      << "the defaults show no identifier";
}

TEST(StationLayout, ShipReportsOfEightyCharacters) {
  StationModelSettings all;
  all.line = "1111111111111111111";
  std::vector<StationElement> es = StationElements(Ship("125"), all);
  ASSERT_NE(Find(es, 15, true), nullptr);
  EXPECT_EQ(Find(es, 15, true)->index, 154);
  EXPECT_EQ(Find(es, 16, false)->text, "(12.5)");
  EXPECT_EQ(Find(es, 16, false)->dx, -44);
  EXPECT_EQ(Find(es, 17, false)->text, "(1234)");
  EXPECT_EQ(Find(es, 18, false)->text, "(ABCDEF)");
  EXPECT_EQ(Find(es, 19, false)->dy, 43) << "positions 17-18 \"11\": the third line";
  // The identifier moves down 7 pixels for each text line above it. With 17 and 18 both off it
  // stands at 29, with 17 alone at 36, and with both at 29 + 2 * 7 = 43.
  all.line = "1111111111111111001";
  EXPECT_EQ(Find(StationElements(Ship("125"), all), 19, false)->dy, 29);
  all.line = "1111111111111111101";
  EXPECT_EQ(Find(StationElements(Ship("125"), all), 19, false)->dy, 36);
  all.line = "1111111111111111111";
  EXPECT_EQ(Find(StationElements(Ship("000"), all), 16, false), nullptr) << "0.0 is not shown";

  // The same line one character short is no ship report.
  std::string line, error;
  ObservationReport ship = Ship("125");
  FormatObservationLine(ship, line, error);
  // Length decides what a ship report is. At 79 characters the ship flag is off, and switches 15
  // and 16 draw nothing although both are on.
  ObservationReport cut = ParseObservationLine(line.substr(0, 79));
  EXPECT_FALSE(cut.ship);
  EXPECT_EQ(Find(StationElements(cut, all), 16, false), nullptr);
  EXPECT_EQ(Find(StationElements(cut, all), 15, true), nullptr);
}

TEST(StationLayout, UnreadableFieldsReadAsZero) {
  ObservationReport r =
      ParseObservationLine("ZZ      ab.c  ??????  1 xx 99 ** *** abc ?? //xx 9x   Q");
  // The line has letters, question marks, slashes and asterisks where digits belong. Each field
  // must still come out as a value, since one bad field may not cost the whole report.
  StationReading s = ReadStation(r);
  EXPECT_FLOAT_EQ(s.lat, 0);
  EXPECT_EQ(s.presentWeather, kNoPresentWeather) << "\"**\": the blank symbol";
  EXPECT_EQ(s.windDirection, 0) << "\"//\" reads 0";
  EXPECT_EQ(s.cloudAmount, 0);
  StationModelSettings all;
  all.line = "1111111111111111111";
  for (const StationElement& e : StationElements(r, all))
    EXPECT_EQ(e.text.find('*'), std::string::npos) << "fields with * are not drawn";
  // An empty line has none of the fields. Only the absence of a crash or a fatal failure is
  // checked here, not which elements come back.
  EXPECT_NO_FATAL_FAILURE(StationElements(ParseObservationLine(""), all));
}

TEST(StationThinningGrid, CellsAndReach) {
  StationThinning t;
  // Take both asks and claims: a true answer occupies the place, so the results below depend on
  // the order of the calls.
  EXPECT_TRUE(t.Take(100, 100, 3, false));
  EXPECT_FALSE(t.Take(105, 100, 3, false)) << "5 pixels away: skipped";
  EXPECT_TRUE(t.Take(105, 100, 3, true)) << "on a close-up every report";
  EXPECT_TRUE(t.Take(140, 100, 3, false)) << "four cells away is free with reach 3";
  // A new grid, so the places claimed in t do not count. The same 40 pixels that were free with
  // reach 3 are four cells, which reach 5 still blocks.
  StationThinning wide;
  EXPECT_TRUE(wide.Take(100, 100, 5, false));
  EXPECT_FALSE(wide.Take(140, 100, 5, false)) << "identifiers on: reach 5";
  // Both coordinates lie far off the screen. They have to be brought to the edge of the grid
  // before they are used as an index.
  EXPECT_TRUE(wide.Take(-500, 9000, 3, false)) << "clamped into the grid";
}

namespace {

// Draws reports on a 640 by 480 chart and compares single pixels. StationPixel works out where a
// position falls, Draw puts the settings and the report on the scratch drive and plots them, and
// the tests look at offsets from that pixel. Both set the overlay window from the same chart and
// layout, without which the two places would not agree.
class StationDrawing : public MachineTest {
 protected:
  void SetUp() override {
    // This override replaces the base set-up, so the base has to be called by hand, before the
    // drive and the screen mode are set.
    MachineTest::SetUp();
    setenv("WT_DRIVE", dir.path().c_str(), 1);
    dev::SetScreenMode(12);
    dev::SetClipRect(640, 0, 479, 0);
    layout = VgaLayout();
    SetChartRegion(chart, layout, 65, -80, 15, 0, -1);
  }
  void TearDown() override { unsetenv("WT_DRIVE"); }
  // The report's station pixel on the screen.
  void StationPixel(float lat, float lon, int& X, int& Y) {
    // Works on a copy, so asking for a pixel leaves the chart that Draw uses as it was.
    ChartState plot = chart;
    SetOverlayWindow(plot, layout);
    float x, y;
    LatLonToPlot(plot, lat, lon + 360, x, y);
    // The view column counts from the chart's own edge; adding chartLeft turns it into a screen
    // column, and the row is treated alike.
    X = num::RoundEven(gfx::ViewColumn(x)) + layout.chartLeft;
    Y = num::RoundEven(gfx::ViewRow(y)) + layout.chartTop;
  }
  void Draw(const std::string& obs, const std::string& settings) {
    // DrawStationModels takes no settings argument, so the switches reach it through this file,
    // which has to be written before the call.
    dir.Write("KIVAR/FIELDS/STMODEL.DAT", settings + "\r\n");
    dir.Write("KIV/SYNC2200.00", obs);
    SetOverlayWindow(chart, layout);
    DrawStationModels(pass, chart, layout, "KIV\\SYNC2200.00", 6, false);
  }
  TempDir dir;
  ScreenLayout layout;
  ChartState chart;
  OverlayPass pass;
};

std::string ObsFile(std::initializer_list<ObservationReport> reports) {
  ObservationFile f;
  f.heading = "TEST";
  f.reports = reports;
  std::string text, error;
  FormatObservationFile(f, text, error);
  return text;
}

}  // namespace

TEST_F(StationDrawing, CalmCircleAndCloudAmounts) {
  int X = 0, Y = 0;
  StationPixel(40, -40, X, Y);
  // Wind 99 (990 degrees): the calm circle of radius 7; cloud amount 8: filled.
  ObservationReport r = Land();
  r.windDirection = "99";
  r.cloudAmount = " 8";
  std::string line, error;
  // The changed fields go through the line format and the parser again, so the report drawn has
  // the form one from a file would have.
  FormatObservationLine(r, line, error);
  Draw(ObsFile({ParseObservationLine(line)}), "0000001000000000000");
  EXPECT_EQ(PixelAt(X + 7, Y), 6) << "calm circle";
  EXPECT_EQ(PixelAt(X, Y - 7), 6);
  EXPECT_EQ(PixelAt(X + 2, Y - 2), 6) << "the circle filled";
  // The cloud circle is smaller than 5 pixels in radius and the calm circle is 7, so this pixel
  // lies in the gap. It would be coloured if the fill ran out of the inner circle.
  EXPECT_EQ(PixelAt(X + 5, Y), 0) << "between circle and calm circle";

  // Cloud amounts: the filled part grows from 0 to 8.
  int previous = -1;
  for (int n : {0, 2, 4, 6, 8}) {
    gfx::ResetViewport();
    // Without clearing, pixels of the round before would be counted again and the growth would
    // prove nothing.
    gfx::ClearViewport(0);
    r.cloudAmount = " " + std::to_string(n);
    FormatObservationLine(r, line, error);
    // All switches are off, yet the circle is drawn: the cloud amount does not depend on a switch.
    Draw(ObsFile({ParseObservationLine(line)}), "0000000000000000000");
    int filled = CountColour(X - 4, Y - 4, X + 4, Y + 4, 6);
    EXPECT_GT(filled, previous) << n;
    previous = filled;
  }
  // 5: the right half and the left radius.
  gfx::ResetViewport();
  gfx::ClearViewport(0);
  r.cloudAmount = " 5";
  FormatObservationLine(r, line, error);
  Draw(ObsFile({ParseObservationLine(line)}), "0000000000000000000");
  EXPECT_EQ(PixelAt(X + 2, Y + 2), 6);
  EXPECT_EQ(PixelAt(X - 2, Y), 6) << "radius at 180 degrees";
  // Two rows below the radius nothing is filled, which tells a single line on the left from a
  // filled sector.
  EXPECT_EQ(PixelAt(X - 2, Y + 2), 0);
}

TEST_F(StationDrawing, TextsAndSymbolsWhereTheTablesPutThem) {
  int X = 0, Y = 0;
  StationPixel(40, -40, X, Y);
  ObservationReport r = Land();
  r.presentWeather = "04";  // "C14 U5 ...": yellow, up from its point
  r.cloudAmount = " 0";
  std::string line, error;
  FormatObservationLine(r, line, error);
  // Switch 3 (present weather) and 4 (pressure text) only.
  Draw(ObsFile({ParseObservationLine(line)}), "0011000000000000000");
  // The symbol starts at X - 15, Y + 4, its offsets in the layout table, and "U5" goes up from
  // there. Three pixels up is on that stroke, and colour 14 shows it kept its own colour over the
  // plot colour 6.
  EXPECT_EQ(PixelAt(X - 15, Y + 4 - 3), 14) << "the symbol's stroke at px - 15";
  EXPECT_GT(CountColour(X + 4, Y - 10, X + 24, Y - 4, 6), 5) << "pressure text at X + 4, Y - 4";
  // The elements of switches 1, 6, 10, 11, 12 and 19 have offsets of 12 to 29 rows below the
  // station, so any of them drawn by mistake would show up in this box.
  EXPECT_EQ(CountColour(X - 40, Y + 10, X + 40, Y + 30, 6), 0) << "nothing of the other switches";
}

TEST_F(StationDrawing, ThinningOnAWideChartAndAllOnACloseUp) {
  ObservationReport a = Land(), b = Land();
  b.latitude = "40.3";  // a couple of pixels from a on a 50-degree chart
  std::string la, lb, error;
  FormatObservationLine(a, la, error);
  FormatObservationLine(b, lb, error);
  const std::string obs = ObsFile({ParseObservationLine(la), ParseObservationLine(lb)});
  Draw(obs, "0000000000000000000");
  const int wide =
      CountColour(layout.chartLeft, layout.chartTop, layout.chartRight, layout.chartBottom, 6);
  gfx::ResetViewport();
  gfx::ClearViewport(0);
  // Repeats the steps of Draw, which passes false as the last argument; here it is true, for a
  // close-up.
  dir.Write("KIVAR/FIELDS/STMODEL.DAT", "0000000000000000000\r\n");
  dir.Write("KIV/SYNC2200.00", obs);
  SetOverlayWindow(chart, layout);
  DrawStationModels(pass, chart, layout, "KIV\\SYNC2200.00", 6, true);
  const int close =
      CountColour(layout.chartLeft, layout.chartTop, layout.chartRight, layout.chartBottom, 6);
  // Reports, chart and settings are the same in both runs, so the extra pixels can only come from
  // the station that thinning left out.
  EXPECT_GT(close, wide) << "the second report only on a close-up";
}
