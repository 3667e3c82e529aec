// The storm form and the daily position dialogue as a new user would use
// them, and what wtview then shows: the storm with its track, wind circles
// and CPA, and the daily positions projected along the tracks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/bank.h"
#include "support/cells.h"
#include "support/editordrive.h"
#include "support/palette.h"
#include "support/run.h"
#include "support/tracks.h"

namespace {

namespace fs = std::filesystem;

// Feeds typed storms and daily positions to wtedit, checks the exact text it saves, then runs
// wtview on the same drive and counts coloured pixels in its snapshots. MakeDrive sets up two
// ships under way at the fixed clock time, and Look turns a snapshot into Counts. Each drawing
// check compares a plain chart with one taken after the overlay is switched on in the same run.
// Both programs must get the same clock, because the proposed times come from it: at 10:00 on 22
// December the first storm time is 122212.
const std::map<std::string, std::string> kClock = {{"WT_CLOCK", "2026-12-22T10:00:00"}};

void MakeDrive(const TempDir& dir) {
  WriteEditorDrive(dir, "NEW YORK,40.68333,-74.03333\nLISBON,38.7,-9.15\n");
  dir.Write("colors.vga", DistinctColoursFile());
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {});
  dir.Write("DATA/ATLAN1.SHP", CrossingTrack());
  dir.Write("DATA/WEST1.SHP", TrackFile("WESTBOUND", 1, 1,
                                        {{"LISBON", 38.7, -9.15, "12210000", 0, ""},
                                         {"4000N 07000W", 40, -70, "12300000", 14, "RH"}}));
}

// Pixels found for each overlay. The zero defaults are what Look returns when a picture cannot be
// read.
struct Counts {
  int storm = 0, cpaBand = 0, daily = 0;
};

Counts Look(const TempDir& dir, const std::string& name) {
  Counts c;
  Picture pic;
  EXPECT_TRUE(ReadPicture((dir.path() / (name + ".png")).string(), pic)) << name;
  if (pic.width == 0) return c;
  auto pal = DistinctRgb();
  c.storm = CountAttr(pic, 41, 66, 529, 432, 2, pal);
  c.cpaBand = CountAttr(pic, 41, 400, 529, 432, 10, pal);
  c.daily = CountAttr(pic, 41, 66, 529, 432, 15, pal);  // DAILY POSITIONS
  return c;
}

TEST(WtEditStorm, AStormTypedOnTheFormIsShownWithItsCpa) {
  TempDir dir(false);
  MakeDrive(dir);
  // Five positions across the Atlantic route, each with a wind radius; the
  // DTGs are the proposed ones (today at 12, then 12 hours apart).
  std::string script = "type KARL\nkey ENTER\n";
  for (const char* p :
       {"3500N 06000W", "3700N 05700W", "3900N 05400W", "4100N 05000W", "4300N 04600W"})
    script += std::string("type ") + p + "\nkey ENTER\ntype 120\nkey ENTER\nkey ENTER\n";
  script += "key ALT+S\nsnap form\nkey ESC\n";
  RunResult r = RunProgram(dir, "wtedit", script, kClock, "4 1");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string storm;
  for (const auto& e : fs::directory_iterator(dir.path() / "DATA"))
    if (e.path().extension() == ".STM") storm = e.path().filename().string();
  ASSERT_FALSE(storm.empty());
  EXPECT_EQ(dir.Read("DATA/" + storm),
            "KARL        \r\n 35 ,-60 , 120 ,122212\r\n 37 ,-57 , 120 ,122300\r\n"
            " 39 ,-54 , 120 ,122312\r\n 41 ,-50 , 120 ,122400\r\n 43 ,-46 , 120 ,122412\r\n");
  std::vector<std::string> cells = SnapCells(dir, "form");
  EXPECT_EQ(Cells(cells, 2, 32, 15), "ADD STORM TRACK");
  EXPECT_EQ(Cells(cells, 12, 7, 12), "4300N 04600W");

  fs::remove(dir.path() / "DATA" / "WEST1.SHP");
  r = RunProgram(dir, "wtview", "key ENTER\nsnap plain\nkey ALT+S\nsnap storms\nkey ESC\n", kClock);
  ASSERT_EQ(r.status, 0) << r.err;
  const Counts plain = Look(dir, "plain"), storms = Look(dir, "storms");
  EXPECT_EQ(plain.storm, 0);
  EXPECT_GT(storms.storm, 200) << "symbols, wind circles and the track";
  EXPECT_GT(storms.cpaBand, plain.cpaBand + 100) << "the CPA list";
}

// A position's wind circle shows as soon as its radius is entered, and the
// map's longitude labels stay inside the form's frame: one that would run
// into it is left out, not cut.
TEST(WtEditStorm, TheWindCircleShowsAtOnceAndLabelsStayInsideTheFrame) {
  TempDir dir(false);
  MakeDrive(dir);
  RunResult r = RunProgram(dir, "wtedit",
                           "type KARL\nkey ENTER\n"
                           "type 3500N 06000W\nkey ENTER\ntype 120\nkey ENTER\nkey ENTER\n"
                           "type 4300N 04000W\nkey ENTER\nsnap placed\n"
                           "type 150\nkey ENTER\nsnap circled\nkey ESC\ntype Y\n",
                           kClock, "4 1");
  ASSERT_EQ(r.status, 0) << r.err;
  auto count = [&](const std::string& snap, int x1, int y1, int x2, int y2, uint32_t rgb) {
    const Picture pic = SnapPicture(dir, snap);
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += pic.At(x, y) == rgb;
    return n;
  };
  const uint32_t kRed = 0xAA0000u, kWhite = 0xFFFFFFu;
  // Round the second position, at the panel's top right.
  EXPECT_GT(count("circled", 575, 111, 619, 170, kRed),
            count("placed", 575, 111, 619, 170, kRed) + 40)
      << "the second position's circle";
  // Right of the last label that fits: the blue inside, the white frame at
  // 628-630 and the black beyond it, with no label across them.
  EXPECT_EQ(count("circled", 600, 292, 627, 304, kWhite), 0);
  EXPECT_EQ(count("circled", 631, 292, 639, 304, kWhite), 0);
  EXPECT_EQ(count("circled", 628, 292, 630, 304, kWhite), 3 * 13);
}

TEST(WtEditDaily, PositionsForTwoShipsWithTheTrackDefaults) {
  TempDir dir(false);
  MakeDrive(dir);
  // Create: for each ship Y, the default time, a typed position, the
  // track's course and SOA.
  const std::string ship =
      "type Y\nkey ENTER\nkey ENTER\ntype %s\nkey ENTER\nkey ENTER\nkey ENTER\n";
  std::string script = "type Y\nkey ENTER\n";
  for (const char* p : {"4030N 06500W", "3900N 03000W"}) {
    char buf[200];
    // The two positions go to the ships in list order: 4030N 06500W to ATLANTIC STAR, 3900N 03000W
    // to WESTBOUND. A filled block is about 75 characters, well within the buffer.
    std::snprintf(buf, sizeof buf, ship.c_str(), p);
    script += buf;
  }
  script += "snap done\n";
  RunResult r = RunProgram(dir, "wtedit", "key ENTER\n" + script, kClock, "3 1");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string daily = dir.Read("DATA/DAILY.DAT");
  // The great-circle course from the report towards 3900N 01000W, 73.4 degrees.
  EXPECT_EQ(daily.substr(0, 38), "ATLANTIC STAR,12221200, 40.5 -65  73.4");
  // The minus opens the course: from 39 -30 to 40 -70 the track runs about 88 degrees west of
  // north, and a westerly course is saved as a negative number. The 14 checked next is the SOA of
  // that track.
  EXPECT_NE(daily.find("\r\nWESTBOUND,12221200, 39 -30 -"), std::string::npos) << daily;
  EXPECT_NE(daily.find(" 14 \r\n"), std::string::npos) << daily;

  fs::remove(dir.path() / "DATA" / "WEST1.SHP");
  r = RunProgram(dir, "wtview", "key ENTER\nsnap plain\nkey ALT+A\nsnap daily\nkey ESC\n", kClock);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(Look(dir, "daily").daily, Look(dir, "plain").daily + 30) << "projected 24 hours";
}

TEST(WtEditDaily, AddAndDeleteNeedADailyFile) {
  for (const char* op : {"3 2", "3 1"}) {
    TempDir dir(false);
    MakeDrive(dir);
    // Operation 1 opens a menu first and Down picks its second item, while operation 2 goes
    // straight to the message. Both must end without creating DAILY.DAT.
    const std::string script = std::string(op) == "3 1"
                                   ? "key DOWN\nkey ENTER\nsnap none\nkey ENTER\n"
                                   : "snap none\nkey ENTER\n";
    RunResult r = RunProgram(dir, "wtedit", script, kClock, op);
    ASSERT_EQ(r.status, 0) << op << r.err;
    EXPECT_FALSE(fs::exists(dir.path() / "DATA" / "DAILY.DAT")) << op;
    std::string all;
    for (const std::string& row : SnapCells(dir, "none")) all += row;
    EXPECT_NE(all.find("There is no daily position file"), std::string::npos) << op;
  }
}

// A report whose write fails is kept on the screen with the reason, and the
// officer may try again or give it up; DAILY.DAT stays as it was.
TEST(WtEditDaily, AReportThatCannotBeWrittenIsKeptAndMayBeRetried) {
  TempDir dir(false);
  MakeDrive(dir);
  const std::string before = "OTHER SHIP,12211200, 10 -20  90  12 \r\n";
  dir.Write("DATA/DAILY.DAT", before);
  // A read-only data folder; root writes into one, so for root a folder
  // stands where the working copy DAILY.BAK would be written.
  if (::geteuid() == 0)
    fs::create_directory(dir.path() / "DATA" / "DAILY.BAK");
  else
    fs::permissions(dir.path() / "DATA", fs::perms::owner_read | fs::perms::owner_exec);
  RunResult r = RunProgram(dir, "wtedit",
                           "key DOWN\nkey ENTER\n"           // ADD
                           "type Y\nkey ENTER\nkey ENTER\n"  // ATLANTIC STAR, now
                           "type 4030N 06500W\nkey ENTER\nkey ENTER\nkey ENTER\n"  // track defaults
                           "snap failed\ntype R\nkey ENTER\nsnap again\n"
                           "type N\nkey ENTER\nsnap given\nkey ENTER\n",
                           kClock, "3 1");
  fs::permissions(dir.path() / "DATA", fs::perms::owner_all);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.Read("DATA/DAILY.DAT"), before);
  auto screen = [&](const std::string& snap) {
    std::string all;
    for (const std::string& row : SnapCells(dir, snap)) all += row + "\n";
    return all;
  };
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  const std::string kept = "*** Not saved: ATLANTIC STAR,12221200, 40.5 -65 ";
  for (const char* snap : {"failed", "again"}) {
    SCOPED_TRACE(snap);
    const std::vector<std::string> cells = SnapCells(dir, snap);
    EXPECT_EQ(Cells(cells, 24, 1, 29), "Cannot write DATA\\DAILY.BAK: ");
    EXPECT_EQ(Cells(cells, 25, 1, 44), "R to retry, any other answer gives it up -> ");
  }
  EXPECT_EQ(count(screen("failed"), kept), 1u) << screen("failed");
  EXPECT_EQ(count(screen("again"), kept), 2u) << "tried again";
  EXPECT_NE(screen("given").find("*** The report of ATLANTIC STAR was not saved"),
            std::string::npos);
  EXPECT_NE(screen("given").find("Press any key to continue ..."), std::string::npos);
}

}  // namespace
