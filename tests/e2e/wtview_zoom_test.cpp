// Zoom, restore, identify and printing, driven headless.
#include <gtest/gtest.h>

#include "support/bank.h"
#include "support/palette.h"
#include "support/printer.h"
#include "support/run.h"
#include "support/tracks.h"

namespace {

void Drive(const TempDir& dir) {
  dir.Write("colors.vga", DistinctColoursFile());
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {});
  dir.Write("A.SHP", AtlanticStarTrack());
  dir.Write("B.SHP", TrackFile("BALTIC", 1, 1,
                               {{"NORFOLK", 36.95, -76.33, "12200600", 0, ""},
                                {"BREST", 48.4, -4.5, "12280000", 15, "GC"}}));
  dir.Write("C.SHP", TrackFile("CARIB", 1, 1,
                               {{"MIAMI", 25.77, -80.13, "12200600", 0, ""},
                                {"BERMUDA", 32.3, -64.8, "12230000", 12, "RH"}}));
  dir.Write("printer.dat", "1000 1000 1 1 1\r\n");
  dir.Write("appl.pdt", ApplRecord("PNG FILE"));
}

TEST(Zoom, ZoomTwiceThenRestoreToTheStartUpChart) {
  TempDir dir(false);
  Drive(dir);
  // Tag the first ship only; zoom on the box as it opens (Enter accepts),
  // zoom again, then restore.
  RunResult r = RunProgram(dir, "wtview",
                           "key ENTER\nsnap start\nkey ALT+Z\nsnap box\nkey ENTER\nsnap zoom1\n"
                           "key ALT+Z\nkey ENTER\nsnap zoom2\nkey ALT+R\nsnap back\nkey ESC\n");
  ASSERT_EQ(r.status, 0) << r.err;
  Picture start = SnapPicture(dir, "start"), box = SnapPicture(dir, "box"),
          zoom1 = SnapPicture(dir, "zoom1"), zoom2 = SnapPicture(dir, "zoom2"),
          back = SnapPicture(dir, "back");
  auto pal = DistinctRgb();
  EXPECT_GT(CountAttr(box, 41, 66, 529, 432, 12, pal), 100) << "the zoom box in colour 12";
  EXPECT_GT(DifferentPixels(start, zoom1), 1000) << "a new chart";
  EXPECT_GT(DifferentPixels(zoom1, zoom2), 1000) << "zoomed again from the zoomed chart";
  EXPECT_EQ(DifferentPixels(start, back), 0)
      << "restore gives the start-up chart, RESTORE greyed again";
  // The classification banner stays on the zoomed chart.
  EXPECT_GT(CountAttr(zoom1, 5 + 55 * 9, 0, 5 + 67 * 9, 8, 9, pal), 40);
  for (const char* f : {"red.zom", "red.res"})
    EXPECT_FALSE(std::filesystem::exists(dir.path() / f)) << f << " removed at the end";
}

TEST(Zoom, CancelLeavesTheChartAsItWas) {
  TempDir dir(false);
  Drive(dir);
  RunResult r =
      RunProgram(dir, "wtview", "key ENTER\nsnap start\nkey ALT+Z\nkey ESC\nsnap after\nkey ESC\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(DifferentPixels(SnapPicture(dir, "start"), SnapPicture(dir, "after")), 0);
}

TEST(Identify, StepsThroughThreeShipsThenEnds) {
  TempDir dir(false);
  Drive(dir);
  RunResult r = RunProgram(dir, "wtview",
                           "type TTT\nkey ENTER\nsnap all\nkey ALT+I\nsnap first\ntype N\n"
                           "snap second\ntype N\nsnap third\ntype N\nsnap done\nkey ESC\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto pal = DistinctRgb();
  Picture first = SnapPicture(dir, "first"), second = SnapPicture(dir, "second"),
          third = SnapPicture(dir, "third");
  // The route data lines under the chart change from ship to ship.
  int rows = 480;
  auto lines = [&](const Picture& p) { return CountAttr(p, 1, rows - 19, 638, rows - 1, 9, pal); };
  EXPECT_GT(lines(first), 100);
  EXPECT_GT(DifferentPixels(first, second), 50);
  EXPECT_GT(DifferentPixels(second, third), 50);
  // After the last ship the NEXT/DONE buttons are gone again.
  Picture done = SnapPicture(dir, "done");
  EXPECT_EQ(CountAttr(done, 1, rows - 19, 638, rows - 1, 9, pal), 0);
}

TEST(Identify, DoneOnTheFirstShipEndsAtOnce) {
  TempDir dir(false);
  Drive(dir);
  RunResult r = RunProgram(dir, "wtview",
                           "type TT\nkey ENTER\nkey ALT+I\nclick 170 442\nsnap done\nkey ESC\n");
  ASSERT_EQ(r.status, 0) << r.err;
}

TEST(Print, AltPWritesAPageAndTheChartComesBack) {
  TempDir dir(false);
  Drive(dir);
  RunResult r = RunProgram(dir, "wtview", "key ENTER\nsnap before\nkey ALT+P\nsnap after\nkey ESC\n",
                           {{"WT_PRINTDIR", (dir.path() / "print").string()}});
  ASSERT_EQ(r.status, 0) << r.err;
  int pages = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path() / "print"))
    pages += e.path().extension() == ".png";
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(dir.Read("pstatus.dat").substr(0, 1), "0");
  EXPECT_EQ(DifferentPixels(SnapPicture(dir, "before"), SnapPicture(dir, "after")), 0)
      << "the screen returns as it was";
}

TEST(Print, TheScreenGoesWithTheProgramAndItsBanner) {
  TempDir dir(false);
  Drive(dir);
  // A confidential track, tagged with the first: the chart's banner.
  dir.Write("D.SHP", TrackFile("DELTA", 3, 1,
                               {{"NORFOLK", 36.95, -76.33, "12200600", 0, ""},
                                {"BREST", 48.4, -4.5, "12280000", 15, "GC"}}));
  // A stand-in gdump that notes what it was handed.
  dir.WriteProgram("kit/gdump",
                   "printf '%s|%s\\n' \"$WT_SCREEN_PROGRAM\" \"$WT_SCREEN_BANNER\" > seen.txt\n"
                   "printf '0\\r\\n\\r\\n' > pstatus.dat\n");
  RunResult r = RunProgram(dir, "wtview", "type T\nkey END\nkey UP\ntype T\nkey ENTER\nkey ALT+P\nkey ESC\n",
                           {{"WT_PROGRAMS", (dir.path() / "kit").string()}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.Read("seen.txt"), "wtview|CONFIDENTIAL\n");
}

TEST(Print, MissingPrinterSettingsFlashTheMessageUntilEsc) {
  TempDir dir(false);
  Drive(dir);
  std::filesystem::remove(dir.path() / "printer.dat");
  RunResult r = RunProgram(dir, "wtview", "key ENTER\nsnap before\nkey ALT+P\nkey ESC\nsnap after\nkey ESC\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(dir.Read("pstatus.dat").substr(0, 1), "0");
  EXPECT_NE(dir.Read("events.log").find("beep"), std::string::npos);
  EXPECT_EQ(DifferentPixels(SnapPicture(dir, "before"), SnapPicture(dir, "after")), 0);
}

}  // namespace
