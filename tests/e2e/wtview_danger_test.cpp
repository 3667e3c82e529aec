// The storms' danger areas (DANG&ER, Alt+E) on the chart, in the CPA list,
// on paper, and from DANGER.DAT, driven headless.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/bank.h"
#include "support/demodrive.h"
#include "support/palette.h"
#include "support/printer.h"
#include "support/run.h"
#include "support/tracks.h"
#include "support/weatherdrive.h"

namespace {

// The chart (above the CPA list) and the list's rows, VGA.
constexpr int kLeft = 41, kTop = 66, kRight = 529, kListTop = 400, kBottom = 432;
constexpr int kStormColour = 2, kWarningColour = 9, kListBand = 10;

// The Atlantic crossing and KARL crossing its path, and a storm far south.
void Drive(const TempDir& dir) {
  dir.Write("colors.vga", DistinctColoursFile());
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {});
  dir.Write("ATLAN1.SHP", CrossingTrack());
  dir.Write("STORM101.STM", kKarlStorm);
  dir.Write("STORM202.STM", "\r\n 20 ,-40 , 30 ,122200\r\n 21 ,-44 , 40 ,122300\r\n");
  dir.Write("printer.dat", "1000 1000 1 1 1\r\n");
  dir.Write("appl.pdt", ApplRecord("PNG FILE"));
}

const std::map<std::string, std::string> kClock = {{"WT_CLOCK", "2026-12-22T10:00:00"}};

int Count(const Picture& pic, int y1, int y2, int attr) {
  return CountAttr(pic, kLeft, y1, kRight, y2, attr, DistinctRgb());
}

class DangerOnTheDemoDrive : public ::testing::TestWithParam<DemoDay> {};

TEST_P(DangerOnTheDemoDrive, KarlsAreaTheWarningAndTheListAndOffAgain) {
  const DemoDay day = GetParam();
  TempDir dir(false);
  ASSERT_TRUE(MakeDemoDrive(dir, day.clock)) << dir.Read("make.err");
  dir.Write("colors.vga", DistinctColoursFile());
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {});
  RunResult r = RunProgram(dir, "wtview",
                           "key ENTER\nkey ALT+S\nsnap storms\nkey ALT+E\nsnap danger\n"
                           "key ALT+E\nsnap off\nkey ESC\n",
                           {{"WT_CLOCK", day.clock}});
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture storms = SnapPicture(dir, "storms"), danger = SnapPicture(dir, "danger"),
                off = SnapPicture(dir, "off");
  // KARL's area, hatched in the storm colour, widening along its track.
  EXPECT_GT(Count(danger, kTop, kListTop - 1, kStormColour),
            Count(storms, kTop, kListTop - 1, kStormColour) + 2000)
      << day.why;
  // The Atlantic route runs into it: dashed in the CPA colour.
  EXPECT_GT(Count(danger, kTop, kListTop - 1, kWarningColour),
            Count(storms, kTop, kListTop - 1, kWarningColour) + 10)
      << day.why;
  // KARL's CPA line gains " IN DANGER AREA FROM DD/HH": 26 characters more
  // of the list's band (6 by 7 pixels each, half of them at least not text).
  EXPECT_GE(Count(danger, kListTop, kBottom, kListBand),
            Count(storms, kListTop, kBottom, kListBand) + 26 * 6 * 7 / 2)
      << day.why;
  EXPECT_EQ(DifferentPixels(storms, off), 0) << "off again, the chart as it was " << day.why;
}

INSTANTIATE_TEST_SUITE_P(Days, DangerOnTheDemoDrive,
                         ::testing::Values(DemoDay{"2027-07-15T10:30:00", "in mid-month"},
                                           DemoDay{"2026-12-31T23:00:00", "over the New Year"}));

TEST(Danger, TheButtonWithoutStormsWaitsForThem) {
  TempDir dir(false);
  Drive(dir);
  // DANG&ER alone changes nothing but its button; the storms then come
  // with their areas, and the mouse works the button as Alt+E does.
  RunResult r = RunProgram(dir, "wtview",
                           "key ENTER\nsnap plain\nkey ALT+E\nsnap pressed\nkey ALT+S\n"
                           "snap both\n" +
                               ClickLine(585, 220) +
                               "snap clicked\nkey ALT+E\n"
                               "snap again\nkey ESC\n",
                           kClock);
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture plain = SnapPicture(dir, "plain"), pressed = SnapPicture(dir, "pressed"),
                both = SnapPicture(dir, "both"), clicked = SnapPicture(dir, "clicked"),
                again = SnapPicture(dir, "again");
  EXPECT_EQ(DifferentPixels(plain, pressed, 0, 0, 535, 479), 0) << "the chart is unchanged";
  EXPECT_GT(DifferentPixels(plain, pressed, 536, 0, 639, 479), 0) << "the button shows pressed";
  const int hatch = Count(both, kTop, kListTop - 1, kStormColour);
  EXPECT_GT(hatch, 2000);
  EXPECT_LT(Count(clicked, kTop, kListTop - 1, kStormColour), hatch - 1000) << "clicked off";
  EXPECT_EQ(DifferentPixels(both, again), 0) << "and on again by its key";
}

TEST(Danger, PrintsWithTheChart) {
  TempDir dir(false);
  Drive(dir);
  RunResult r = RunProgram(
      dir, "wtview", "key ENTER\nkey ALT+S\nkey ALT+P\nkey ALT+E\nkey ALT+P\nkey ESC\n",
      {{"WT_CLOCK", "2026-12-22T10:00:00"}, {"WT_PRINTDIR", (dir.path() / "print").string()}});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::filesystem::path> pages;
  for (auto& e : std::filesystem::directory_iterator(dir.path() / "print"))
    if (e.path().extension() == ".png") pages.push_back(e.path());
  ASSERT_EQ(pages.size(), 2u);
  std::sort(pages.begin(), pages.end());
  Picture first, second;
  ASSERT_TRUE(ReadPicture(pages[0].string(), first));
  ASSERT_TRUE(ReadPicture(pages[1].string(), second));
  EXPECT_GT(DifferentPixels(first, second), 2000) << "the second page has the areas";
}

TEST(Danger, AllowancesFile) {
  // No file, a file of wider allowances, and a file with a bad line, which
  // gives the defaults and one line on the chart.
  struct Run {
    const char* name;
    const char* file;  // nullptr: none
    Picture pic;
  } runs[] = {{"none", nullptr, {}},
              {"wide", "# wider\r\n24 200\r\n48 400\r\n72 600\r\n", {}},
              {"bad", "24 100\r\n48 lots\r\n", {}}};
  for (Run& run : runs) {
    TempDir dir(false);
    Drive(dir);
    if (run.file) dir.Write("DANGER.DAT", run.file);
    RunResult r =
        RunProgram(dir, "wtview", "key ENTER\nkey ALT+S\nkey ALT+E\nsnap chart\nkey ESC\n", kClock);
    ASSERT_EQ(r.status, 0) << run.name << r.err;
    run.pic = SnapPicture(dir, "chart");
  }
  const Picture &none = runs[0].pic, &wide = runs[1].pic, &bad = runs[2].pic;
  EXPECT_GT(Count(wide, kTop, kListTop - 1, kStormColour),
            Count(none, kTop, kListTop - 1, kStormColour) + 1000);
  // The message's band at the chart's top left, and nothing else changed.
  EXPECT_GT(CountAttr(bad, kLeft, kTop, kRight, kTop + 12, kListBand, DistinctRgb()),
            CountAttr(none, kLeft, kTop, kRight, kTop + 12, kListBand, DistinctRgb()) + 100);
  EXPECT_EQ(DifferentPixels(none, bad, 0, kTop + 13, 639, 479), 0);
}

TEST(Danger, FollowsTheValidTime) {
  // The weather panel's steps 12 and 36 of the 22/00 forecast: KARL's area
  // is measured from 22/12, then from 23/12, when more of its track is past
  // and the rest nearer.
  TempDir dir(false);
  WriteWeatherDrive(dir);
  dir.Write("STORM101.STM",
            "KARL\r\n 35 ,-60 , 120 ,122112\r\n 39 ,-55 , 150 ,122212\r\n 43 ,-48 , 150 ,122312\r\n"
            " 47 ,-40 , 120 ,122412\r\n 51 ,-30 , 100 ,122512\r\n");
  RunResult r =
      RunProgram(dir, "wtview",
                 "key ENTER\nkey ALT+S\nkey ALT+E\nsnap today\nkey ALT+X\n" +
                     ClickLine(585, 45 + 20 + 5) + ClickLine(560, 136 + 20 * 2 + 5) + "snap h12\n" +
                     ClickLine(560, 136 + 20 * 4 + 5) + "snap h36\nkey ESC\n",
                 kClock);
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture today = SnapPicture(dir, "today"), h12 = SnapPicture(dir, "h12"),
                h36 = SnapPicture(dir, "h36");
  // 22/12 is also the chart's time before a step is chosen (the isobars
  // of the pressure shown are drawn over the area, in colour 3).
  EXPECT_NEAR(Count(h12, kTop, kBottom, kStormColour), Count(today, kTop, kBottom, kStormColour),
              Count(h12, kTop, kBottom, 3));
  // Where no isobar lies on either: hatch of 22/12 that is gone at 23/12,
  // the forecast's far end drawn in by a day less of allowance.
  const auto pal = DistinctRgb();
  int gone = 0;
  for (int y = kTop; y <= kBottom; ++y)
    for (int x = kLeft; x <= kRight; ++x) {
      const int a = AttributeAt(h12, x, y, pal), b = AttributeAt(h36, x, y, pal);
      gone += a == kStormColour && b != kStormColour && b != 3;
    }
  EXPECT_GT(gone, 500);
}

}  // namespace
