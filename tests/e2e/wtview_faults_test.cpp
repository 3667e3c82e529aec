// Faults that bad files, odd file types and a stray click caused: each case
// as the operator would meet it, on a small drive made in the test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/bank.h"
#include "support/palette.h"
#include "support/run.h"
#include "support/tracks.h"

namespace {

namespace fs = std::filesystem;

void Drive(const TempDir& dir) {
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {Segment{{{2400, -4200}, {2700, -3000}}}});
  dir.Write("ATLAN1.SHP", TrackFile("ATLANTIC STAR", 1, 1,
                                    {{"NEW YORK", 40.68333, -74.03333, "12200600", 0, ""},
                                     {"LISBON", 38.7, -9.15, "12271800", 16.5, "GC"}}));
  dir.Write("BISCA2.SHP", TrackFile("BISCAY TRADER", 1, 1,
                                    {{"BREST", 48.38, -4.49, "12210000", 0, ""},
                                     {"VIGO", 42.24, -8.72, "12221200", 12, "RH"}}));
  dir.Write("AZORE3.SHP", TrackFile("AZORES RUNNER", 1, 1,
                                    {{"PONTA DELGADA", 37.74, -25.67, "12210000", 0, ""},
                                     {"MADEIRA", 32.65, -16.9, "12230000", 11, "RH"}}));
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A press latched while the print retries run, which nothing reads, used to
// make every wait return at once: gdump ran about 200 times a second and the
// Esc of the script was never delivered.
TEST(Waits, AStrayClickDoesNotMakeThePrintRetriesSpin) {
  TempDir dir(false);
  Drive(dir);
  dir.Write("printer.dat", "garbage\r\n");
  RunResult r = RunProgram(dir, "wtview",
                           "type TTT\nkey ENTER\nkey ALT+P\nclick 100 100\nkey ESC\nkey ESC\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const int runs = Count(r.err, "gdump: printer.dat");
  EXPECT_GE(runs, 1) << r.err;
  EXPECT_LE(runs, 3) << "one run, one more after the click, then the Esc";
}

// Without a mouse driver nothing reads a press; it used to stay latched and
// the run never ended.
TEST(Waits, WithoutAMouseAClickIsDropped) {
  TempDir dir(false);
  Drive(dir);
  RunResult r = RunProgram(dir, "wtview", "type T\nkey ENTER\nclick 100 100\nkey ESC\n",
                           {{"WT_MOUSE", "none"}});
  EXPECT_EQ(r.status, 0) << r.err;
}

// The screen images used to be opened with truncation through whatever their
// names were: a link named red.res wrote the chart's planes over the file it
// pointed at.
TEST(ScreenImages, NeverWriteThroughALink) {
  TempDir dir(false);
  Drive(dir);
  TempDir outside(false);
  const std::string daily = "ATLANTIC STAR,12210000, 40 ,-60 , 15 , 90 \r\n";
  dir.Write("DAILY.DAT", daily);
  outside.Write("precious.txt", "keep me");
  fs::create_symlink(dir.path() / "DAILY.DAT", dir.path() / "red.res");
  fs::create_symlink(outside.path() / "precious.txt", dir.path() / "blue.zom");
  RunResult r = RunProgram(dir, "wtview", "key ENTER\nkey ALT+Z\nkey ENTER\nkey ESC\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.Read("DAILY.DAT"), daily);
  EXPECT_EQ(outside.Read("precious.txt"), "keep me");
  // The links were replaced by the run's own images, which it removed again.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "red.res")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "blue.zom")));
}

// When the images cannot be written (here folders stand in their places)
// a redraw used to load nothing: switching a layer on and off left only the
// track on a black chart.
TEST(ScreenImages, AFailedSaveNeverWipesTheChart) {
  TempDir dir(false);
  Drive(dir);
  dir.Write("colors.vga", DistinctColoursFile());
  for (const char* plane : {"red", "blue", "green", "bright"})
    fs::create_directory(dir.path() / (std::string(plane) + ".res"));
  RunResult r = RunProgram(dir, "wtview",
                           "type T\nkey ENTER\nsnap before\nkey ALT+D\nkey ALT+D\nsnap after\n"
                           "key ESC\n");
  ASSERT_EQ(r.status, 0) << r.err;
  Picture before, after;
  ASSERT_TRUE(ReadPicture((dir.path() / "before.png").string(), before));
  ASSERT_TRUE(ReadPicture((dir.path() / "after.png").string(), after));
  int differ = 0;
  for (int y = 40; y < 480; ++y)
    for (int x = 0; x < 640; ++x) differ += before.At(x, y) != after.At(x, y);
  EXPECT_EQ(differ, 0) << "the chart after the redraw is the chart before it";
  // One line says so, between the date and the banner.
  const auto pal = DistinctRgb();
  EXPECT_GT(CountAttr(after, 150, 0, 370, 10, 11, pal), 20);
  for (const char* plane : {"red", "blue", "green", "bright"})
    EXPECT_TRUE(fs::is_directory(dir.path() / (std::string(plane) + ".res"))) << plane;
}

}  // namespace
