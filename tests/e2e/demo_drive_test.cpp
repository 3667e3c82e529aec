// The demo drive is dated from the day it is made: on any day the Atlantic
// crossing is under way, its daily report is current and KARL's CPA is listed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "support/bank.h"
#include "support/demodrive.h"
#include "support/palette.h"
#include "support/printer.h"
#include "support/run.h"

namespace {

class DemoDrive : public ::testing::TestWithParam<DemoDay> {};

TEST_P(DemoDrive, ShowsTheCpaListAndTheDailyPositions) {
  const DemoDay day = GetParam();
  TempDir dir(false);
  ASSERT_TRUE(MakeDemoDrive(dir, day.clock)) << dir.Read("make.err");
  // Colours that tell the layers apart, and an empty coast for speed.
  dir.Write("colors.vga", DistinctColoursFile());
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {});
  RunResult r = RunProgram(dir, "wtview",
                           "key ENTER\nsnap plain\nkey ALT+S\nkey ALT+A\nsnap layers\nkey ESC\n",
                           {{"WT_CLOCK", day.clock}});
  ASSERT_EQ(r.status, 0) << r.err;
  Picture plain, layers;
  ASSERT_TRUE(ReadPicture((dir.path() / "plain.png").string(), plain));
  ASSERT_TRUE(ReadPicture((dir.path() / "layers.png").string(), layers));
  const auto pal = DistinctRgb();
  // The list's band in colour 10 at the foot of the chart, over the grid.
  EXPECT_GT(CountAttr(layers, 41, 400, 529, 432, 10, pal),
            CountAttr(plain, 41, 400, 529, 432, 10, pal) + 100)
      << "no CPA list " << day.why;
  // The daily report projected along the track in DAILY POSITIONS (15).
  EXPECT_GT(CountAttr(layers, 41, 66, 529, 399, 15, pal),
            CountAttr(plain, 41, 66, 529, 399, 15, pal) + 30)
      << "no daily projection " << day.why;
}

INSTANTIATE_TEST_SUITE_P(Days, DemoDrive,
                         ::testing::Values(DemoDay{"2027-07-15T10:30:00", "in mid-month"},
                                           DemoDay{"2027-03-01T08:00:00",
                                                   "on the first of a month"},
                                           DemoDay{"2026-12-31T23:00:00", "over the New Year"}));

TEST(DemoDriveClock, RefusesAClockItCannotRead) {
  for (const char* clock : {"yesterday", "2027-02-30T10:00:00", "2027-03-01 10:00:00"}) {
    TempDir dir(false);
    std::string err;
    EXPECT_FALSE(MakeDemoDrive(dir, clock, &err)) << clock;
    EXPECT_NE(err.find("WT_CLOCK must be YYYY-MM-DDTHH:MM:SS"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "DATA" / "ATLAN412.SHP")) << clock;
  }
}

// The contrast of two 0xRRGGBB colours as the screen shows them (relative
// luminance, 1 to 21).
double Contrast(uint32_t a, uint32_t b) {
  auto luminance = [](uint32_t rgb) {
    auto linear = [](uint32_t c8) {
      const double c = c8 / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) +
           0.0722 * linear(rgb & 0xFF);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// In the demo drive's colours every button's Alt letter stands out from the
// face as plainly as text must: measured on the chart's QUIT button (its Q
// is the letter) on both adapters.
TEST(DemoDriveColours, AcceleratorLettersStandOutFromTheButtonFace) {
  TempDir dir(false);
  ASSERT_TRUE(MakeDemoDrive(dir, kTestClock)) << dir.Read("make.err");
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {});
  for (const char* adapter : {"vga", "ega"}) {
    SCOPED_TRACE(adapter);
    RunResult r =
        RunProgram(dir, "wtview", "key ENTER\nsnap chart\nkey ESC\n", {{"WT_ADAPTER", adapter}});
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture pic = SnapPicture(dir, "chart");
    // QUIT: the sixth button of the bottom bar, 70 wide from x = 450, its
    // four glyphs centred, the first one the accelerator.
    const int x = 450, y = pic.height - 1 - 23, first = 450 + 35 - 16;
    const uint32_t face = pic.At(x + 2, y + 2);
    std::set<uint32_t> letter, caption;
    for (int py = y + 1; py < y + 12; ++py) {
      for (int px = first; px < first + 8; ++px)
        if (pic.At(px, py) != face) letter.insert(pic.At(px, py));
      for (int px = first + 8; px < first + 32; ++px)
        if (pic.At(px, py) != face) caption.insert(pic.At(px, py));
    }
    ASSERT_EQ(letter.size(), 1u) << "the Q in one colour";
    EXPECT_GE(Contrast(*letter.begin(), face), 4.5);
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_NE(*caption.begin(), *letter.begin()) << "the letter tells from the caption";
  }
}

// Contrast of a colour against white paper, 1 to 21.
double ContrastOnWhite(uint32_t rgb) {
  auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  const double l = 0.2126 * lin(((rgb >> 16) & 255) / 255.0) +
                   0.7152 * lin(((rgb >> 8) & 255) / 255.0) + 0.0722 * lin((rgb & 255) / 255.0);
  return 1.05 / (l + 0.05);
}

// The demo's Atlantic chart with pressure at 24 h and its CPA list, printed
// as the officer prints it: the page is paper white where the screen is
// navy, the CPA list's text dark on white; to a CUPS queue the job is
// landscape and titled with the program, the ship and the valid time.
TEST(DemoDrivePrint, PageIsWhiteAndTheCpaListReadsOnIt) {
  TempDir dir(false);
  ASSERT_TRUE(MakeDemoDrive(dir, kTestClock)) << dir.Read("make.err");
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {});
  dir.Write("appl.pdt", ApplRecord("PNG FILE"));
  const std::string script =
      "key ENTER\nkey ALT+S\nkey ALT+X\nclick 585 70\nclick 565 282\nkey ALT+P\nwait 5000\n"
      "key ESC\n";
  RunResult r = RunProgram(dir, "wtview", script);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string page;
  for (const std::string& f : FilesIn(dir.path() / "print"))
    if (f.ends_with(".png")) page = f;
  ASSERT_FALSE(page.empty()) << "no page";
  Picture pic;
  ASSERT_TRUE(ReadPicture((dir.path() / "print" / page).string(), pic));
  // The picture: 640 x 480 pixels (scale 1000 at 100 dpi) centred on the
  // landscape page above its caption's line.
  ASSERT_GT(pic.width, pic.height);
  const int left = (pic.width - 640) / 2, top = (pic.height - 480 - 31) / 2;
  const uint32_t navy = VgaRgb(10, 10, 44);  // the demo's attribute 0, its sea
  int white = 0, sea = 0;
  for (int y = top; y < top + 480; ++y)
    for (int x = left; x < left + 640; ++x) {
      white += pic.At(x, y) == 0xFFFFFF;
      sea += pic.At(x, y) == navy;
    }
  EXPECT_EQ(sea, 0) << "the screen's background is not printed";
  EXPECT_GT(white, 640 * 480 / 2) << "mostly paper";
  // The CPA list at the foot of the print layout's chart (the chart ends at
  // row 460): its band is the paper, its text dark.
  int dark = 0, band = 0;
  for (int y = top + 428; y <= top + 460; ++y)
    for (int x = left + 55; x <= left + 330; ++x) {
      const uint32_t c = pic.At(x, y);
      dark += ContrastOnWhite(c) >= 7;
      band += c == 0xFFFFFF;
    }
  EXPECT_GT(dark, 300) << "the CPA text";
  EXPECT_GT(band, dark) << "on white";

  // The same to a CUPS queue.
  dir.Write("appl.pdt", ApplRecord("ROUTING_PDF"));
  dir.WriteProgram("bin/lp", "printf '%s\\n' \"$@\" > lp-args.txt\n");
  r = RunProgram(dir, "wtview", script,
                 {{"PATH", (dir.path() / "bin").string() + ":/usr/bin:/bin"}});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string args = dir.Read("lp-args.txt");
  EXPECT_NE(args.find("-t\nwtview ATLANTIC STAR VERIFIES AT "), std::string::npos) << args;
  EXPECT_NE(args.find("-o\norientation-requested=4\n"), std::string::npos) << args;
  EXPECT_EQ(dir.Read("pstatus.dat"), "0\r\nSent to ROUTING_PDF\r\n");
}

// Starting the demo again keeps what the officer changed on its drive; a
// drive half made (no mark of a finished one) is made again, and --fresh
// makes it afresh, dated by the clock of that run.
TEST(DemoDriveAgain, KeepsTheOfficersChangesUntilFresh) {
  TempDir dir(false);
  ASSERT_TRUE(MakeDemoDrive(dir, "2027-01-02T05:00:00")) << dir.Read("make.err");
  const std::string colours = dir.Read("colors.vga"), printer = dir.Read("appl.pdt");
  const std::string storm = "DATA/STORM101.STM";
  ASSERT_TRUE(std::filesystem::exists(dir.path() / storm));
  dir.Write("colors.vga", "the officer's colours\r\n");
  dir.Write("appl.pdt", ApplRecord("ROUTING_PDF"));
  dir.Write("DATA/NEWSHIP.SHP", "a route of the officer's\r\n");
  std::filesystem::remove(dir.path() / storm);

  ASSERT_TRUE(MakeDemoDrive(dir, "2027-01-09T05:00:00")) << dir.Read("make.err");
  EXPECT_NE(dir.Read("make.out").find("kept as it is"), std::string::npos) << dir.Read("make.out");
  EXPECT_EQ(dir.Read("colors.vga"), "the officer's colours\r\n");
  EXPECT_EQ(dir.Read("appl.pdt"), ApplRecord("ROUTING_PDF"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "DATA/NEWSHIP.SHP"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / storm));

  ASSERT_TRUE(MakeDemoDrive(dir, "2027-01-09T05:00:00", nullptr, "--fresh"))
      << dir.Read("make.err");
  EXPECT_EQ(dir.Read("colors.vga"), colours);
  EXPECT_EQ(dir.Read("appl.pdt"), printer);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "DATA/NEWSHIP.SHP"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / storm));
  EXPECT_EQ(dir.Read(".demo-drive"), "2027-01-09T05:00:00\n") << "dated by this run";

  // A drive that a failed run left without its mark is made again.
  dir.Write("colors.vga", "half made\r\n");
  std::filesystem::remove(dir.path() / ".demo-drive");
  ASSERT_TRUE(MakeDemoDrive(dir, "2027-01-09T05:00:00")) << dir.Read("make.err");
  EXPECT_EQ(dir.Read("colors.vga"), colours);
}

}  // namespace
