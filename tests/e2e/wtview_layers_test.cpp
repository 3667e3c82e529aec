// Storms, the CPA list and daily positions from the display panel.
#include <gtest/gtest.h>

#include "support/bank.h"
#include "support/gtext.h"
#include "support/palette.h"
#include "support/run.h"
#include "support/tracks.h"

namespace {

// The demo's Atlantic crossing, a storm that crosses it and daily reports.
void Drive(const TempDir& dir) {
  dir.Write("colors.vga", DistinctColoursFile());
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {});
  dir.Write("ATLAN1.SHP", CrossingTrack());
  dir.Write("STORM101.STM", kKarlStorm);
  dir.Write("DAILY.DAT", "ATLANTIC STAR,12211200, 42.5 -63.5  82  16.5 \r\n");
}

const std::map<std::string, std::string> kClock = {{"WT_CLOCK", "2026-12-22T10:00:00"}};

struct Shot {
  Picture pic;
  int storm = 0, cpaBand = 0, daily = 0, chart14 = 0;
};

// The colour editor's "DAILY POSITIONS".
constexpr int kDailyAttribute = 15;

Shot Look(const TempDir& dir, const std::string& name) {
  Shot s;
  EXPECT_TRUE(ReadPicture((dir.path() / (name + ".png")).string(), s.pic)) << name;
  if (s.pic.width == 0) return s;
  auto pal = DistinctRgb();
  s.storm = CountAttr(s.pic, 41, 66, 529, 432, 2, pal);
  s.cpaBand = CountAttr(s.pic, 41, 400, 529, 432, 10, pal);
  s.daily = CountAttr(s.pic, 41, 66, 529, 432, kDailyAttribute, pal);
  s.chart14 = CountAttr(s.pic, 41, 67, 529, 432, 14, pal);
  return s;
}

TEST(Layers, StormsWithTheCpaListAndTheCpaButton) {
  TempDir dir(false);
  Drive(dir);
  RunResult r = RunProgram(dir, "wtview",
                           "key ENTER\nsnap plain\nkey ALT+S\nsnap storms\n"
                           "key ALT+C\nsnap nocpa\nkey ALT+C\nsnap cpa\n"
                           "key ALT+S\nsnap off\nkey ESC\n",
                           kClock);
  ASSERT_EQ(r.status, 0) << r.err;
  Shot plain = Look(dir, "plain"), storms = Look(dir, "storms"), nocpa = Look(dir, "nocpa"),
       cpa = Look(dir, "cpa"), off = Look(dir, "off");
  // Colour 10 is also the grid's: the list's band is what comes on top of it.
  EXPECT_EQ(plain.storm, 0);
  EXPECT_GT(storms.storm, 200) << "symbols, wind circles and dashed lines";
  EXPECT_GT(storms.cpaBand, plain.cpaBand + 100) << "the CPA list's band at the bottom";
  EXPECT_GT(nocpa.storm, 200) << "the storms stay";
  EXPECT_EQ(nocpa.cpaBand, plain.cpaBand) << "the list is gone after the redraw";
  EXPECT_GT(cpa.cpaBand, plain.cpaBand + 100) << "and back";
  EXPECT_EQ(off.storm, 0);
  EXPECT_EQ(off.cpaBand, plain.cpaBand);
}

// LISA's forecast begins on the 23rd, after the reference time (22nd 12Z),
// and runs along the ship's track: it is compared from its first fix on and
// listed under KARL.
TEST(Layers, AStormBegunAfterTheReferenceTimeIsListed) {
  TempDir dir(false);
  Drive(dir);
  dir.Write("STORM105.STM", "LISA\r\n 45 ,-45 , 100 ,122400\r\n 46 ,-38 , 100 ,122500\r\n");
  RunResult r = RunProgram(dir, "wtview", "key ENTER\nkey ALT+S\nsnap storms\nkey ESC\n", kClock);
  ASSERT_EQ(r.status, 0) << r.err;
  Picture pic = SnapPicture(dir, "storms");
  // Two storms in the table: the lines at 8 pixels apart from the bottom - 10.
  EXPECT_TRUE(TextShownAt(pic, DistinctRgb(), "CPA KARL ", 55, 423, 14, 3, 6));
  EXPECT_TRUE(TextShownAt(pic, DistinctRgb(), "CPA LISA ", 55, 431, 14, 3, 6));
}

TEST(Layers, DailyPositionsSurviveAStormRedraw) {
  TempDir dir(false);
  Drive(dir);
  RunResult r = RunProgram(dir, "wtview",
                           "key ENTER\nsnap plain\nkey ALT+A\nsnap daily\n"
                           "key ALT+S\nkey ALT+S\nsnap after\nkey ALT+A\nsnap none\nkey ESC\n",
                           kClock);
  ASSERT_EQ(r.status, 0) << r.err;
  Shot plain = Look(dir, "plain"), daily = Look(dir, "daily"), after = Look(dir, "after"),
       none = Look(dir, "none");
  EXPECT_GT(daily.daily, plain.daily + 30) << "the projected path in DAILY POSITIONS";
  EXPECT_EQ(daily.chart14, plain.chart14) << "nothing in 14, which no category sets";
  EXPECT_EQ(after.daily, daily.daily) << "back after the storms came off";
  EXPECT_EQ(after.storm, 0);
  EXPECT_EQ(none.daily, plain.daily);
}

TEST(Layers, DailyOnlyPlotMode) {
  TempDir dir(false);
  Drive(dir);
  RunResult r = RunProgram(dir, "wtview", "key ENTER\nsnap chart\nkey ESC\n", kClock, "3");
  ASSERT_EQ(r.status, 0) << r.err;
  Shot s = Look(dir, "chart");
  EXPECT_GT(s.daily, 30);
  auto pal = DistinctRgb();
  EXPECT_EQ(CountAttr(s.pic, 41, 66, 529, 432, 13, pal), 0) << "no tracks in plot mode 3";
}

}  // namespace

namespace {

TEST(Layers, DamagedStormAndDailyFilesStillGiveAChart) {
  TempDir dir(false);
  Drive(dir);
  std::string many = "MANY\r\n";
  for (int f = 0; f < 300; ++f) many += " 30 ,-50 , 50 ,122212\r\n";
  dir.Write("STORM202.STM", many);
  dir.Write("STORM303.STM", "TRUNC\r\n 40 ,-45");
  dir.Write("STORM404.STM", std::string(5000, 'x'));
  dir.Write("DAILY.DAT", "ATLANTIC STAR,1221\r\ngarbage\r\n" + std::string(300, ',') + "\r\n");
  RunResult r =
      RunProgram(dir, "wtview", "key ENTER\nkey ALT+S\nkey ALT+A\nsnap chart\nkey ESC\n", kClock);
  ASSERT_EQ(r.status, 0) << r.err;
  Shot s = Look(dir, "chart");
  EXPECT_GT(s.storm, 200) << "the good storm and what the others hold";
}

}  // namespace
