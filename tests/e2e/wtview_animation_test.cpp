// The forecast animation and the point readout as a user meets them: A&NIMATE
// renders its frames into the weather directory and plays them under its
// panel, P&OINT lists positions and values and prints them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/palette.h"
#include "support/run.h"
#include "support/weatherdrive.h"

namespace {

const std::map<std::string, std::string> kClock = {{"WT_CLOCK", "2026-12-22T10:00:00"}};

// The pressure product and its step 24 (row 1 of two products; steps begin
// below the "FORECAST" box at 136).
const std::string kShowPressureAt24 =
    "key ENTER\nkey ALT+X\n" + ClickLine(585, 70) + ClickLine(560, 201);

}  // namespace

TEST(Animation, RendersPlaysPausesAndLeaves) {
  TempDir dir(false);
  WriteWeatherDrive(dir);
  RunResult r = RunProgram(dir, "wtview",
                           kShowPressureAt24 + "key ALT+N\nwait 200\nsnap playing\n" +
                               ClickLine(600, 277) + "snap paused\n" + ClickLine(610, 297) +
                               "snap stepped\nkey ALT+X\nsnap left\nkey ALT+N\nwait 100\n"
                               "key ESC\nkey ESC\n",
                           kClock);
  ASSERT_EQ(r.status, 0) << r.err;
  for (int n = 1; n <= 4; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "red%02dF.", n);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "KIVAR" / name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "KIVAR/red05F."));
  Picture playing, paused, stepped, left;
  ASSERT_TRUE(ReadPicture((dir.path() / "playing.png").string(), playing));
  ASSERT_TRUE(ReadPicture((dir.path() / "paused.png").string(), paused));
  ASSERT_TRUE(ReadPicture((dir.path() / "stepped.png").string(), stepped));
  ASSERT_TRUE(ReadPicture((dir.path() / "left.png").string(), left));
  const auto pal = DistinctRgb();
  // The panel: the SPEED box and the slider in colour 14, the knob on it.
  EXPECT_GT(CountAttr(playing, 550, 218, 630, 254, 14, pal), 200);
  // Paused, >> shows another frame: the chart changes under the panel.
  EXPECT_GT(DifferentPixels(paused, stepped, 41, 66, 529, 432), 200) << "the next frame";
  // Left: the weather panel is back.
  EXPECT_EQ(CountAttr(left, 550, 218, 630, 254, 14, pal) <
                CountAttr(playing, 550, 218, 630, 254, 14, pal),
            true);
}

TEST(PointReadout, ListsValuesAndPrintsThem) {
  TempDir dir(false);
  WriteWeatherDrive(dir);
  RunResult r =
      RunProgram(dir, "wtview",
                 kShowPressureAt24 + "key ALT+O\n" + ClickLine(200, 200) + ClickLine(300, 300) +
                     "snap listed\ntype P\n" + ClickLine(450, 463) + "key ESC\n",
                 {{"WT_CLOCK", "2026-12-22T10:00:00"}, {"WT_PRINTDIR", "print"}});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string printed;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "print"))
    printed += dir.Read("print/" + e.path().filename().string());
  EXPECT_NE(printed.find("       1 "), std::string::npos) << printed;
  EXPECT_NE(printed.find("       2 "), std::string::npos) << printed;
  EXPECT_NE(printed.find("SLP 10"), std::string::npos) << "a pressure with its label";
  EXPECT_NE(printed.find(" MB"), std::string::npos);
  Picture listed;
  ASSERT_TRUE(ReadPicture((dir.path() / "listed.png").string(), listed));
  // Two boxes in the panel, their rims in colour 15, and the marks in 7.
  EXPECT_GT(CountAttr(listed, 538, 60, 637, 110, 15, DistinctRgb()), 50);
}
