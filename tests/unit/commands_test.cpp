// The command loop's key codes and mouse zones, and the chart images a
// redraw starts from.
#include "wtview/commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "devices/input.h"
#include "devices/machine.h"
#include "devices/video.h"
#include "mapbkrnd/images.h"
#include "support/tempdir.h"

namespace {

TEST(CommandKeys, QuitKeysAndCodes) {
  const std::pair<std::string, int> cases[] = {
      {"\x1b", -16},
      {dev::ExtendedKey(68), -16},
      {dev::ExtendedKey(16), -16},
      {dev::ExtendedKey(32), -32},
      {"a", 'A'},
      {"$", 36},
      {"\r", 13},
  };
  for (auto& [key, code] : cases) EXPECT_EQ(CommandKeyCode(key), code);
}

struct Press {
  bool ega;
  int panel;
  int x, y;
  int code;
  int step;
};

TEST(MouseZones, TableOfPresses) {
  // VGA: chartTop 65, chartBottom 433. EGA: 50 and 290.
  const Press cases[] = {
      // The bottom bar's fixed 70-pixel bands from x = 80, strict bounds.
      {false, 1, 100, 460, -23, 0},  // IDENTIFY
      {false, 1, 80, 460, 0, 0},     // on a band's edge: nothing
      {false, 1, 60, 460, 0, 0},     // the left part of the IDENTIFY button itself
      {false, 1, 151, 460, -44, 0},  // ZOOM
      {false, 1, 435, 460, -16, 0},  // the right edge of PRINT quits
      {false, 1, 505, 460, 0, 0},    // the right part of QUIT does nothing
      {false, 1, 300, 433, 0, 0},    // not below the chart
      {true, 1, 300, 291, -24, 0},   // POINT on EGA
      // The display panel, rows of 20 pixels from chartTop.
      {false, 1, 560, 70, -32, 0},   // DR PTS
      {false, 1, 560, 86, -20, 0},   // TURN PTS
      {false, 1, 560, 115, -38, 0},  // LATLON: 65 + 40 < y < 65 + 60
      {false, 1, 560, 125, 0, 0},    // on the edge between LATLON and STORMS
      {false, 1, 560, 135, -31, 0},  // STORMS
      {false, 1, 560, 155, -46, 0},  // CPA
      {false, 1, 560, 180, -30, 0},  // DAILY
      {false, 1, 560, 200, -45, 0},  // W&X: 65 + 131 < y < 65 + 141
      {false, 1, 560, 190, 0, 0},    // between DAILY and W&X
      {false, 1, 550, 70, 0, 0},     // x must exceed 550
      {true, 1, 600, 55, -32, 0},
  };
  for (const Press& c : cases) {
    Viewer v;
    v.layout = c.ega ? EgaLayout() : VgaLayout();
    v.cmd.panelMode = static_cast<PanelMode>(c.panel);
    int step = 0;
    EXPECT_EQ(MouseCommandCode(v, c.x, c.y, step), c.code)
        << (c.ega ? "EGA " : "VGA ") << c.x << "," << c.y;
    EXPECT_EQ(step, c.step);
  }
}

// A redraw gives back the chart as saved, from memory while the four
// plane files are the ones the run wrote; once another program has
// written one, from the files.
TEST(ChartImages, ARedrawReadsThePlaneFilesOnceAnotherProgramChangedThem) {
  TempDir dir;
  dev::ResetMachine();
  dev::SetScreenMode(12);
  Viewer v;
  v.layout = VgaLayout();
  std::vector<uint8_t>& page = dev::M().pages[dev::M().activePage];
  for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 7 % 16);
  const std::vector<uint8_t> saved = page;
  SaveChartImage(v, ".res");
  ASSERT_EQ(v.imagesWritten.size(), 4u);

  std::fill(page.begin(), page.end(), uint8_t{0});
  LoadChartImage(v, ".res");
  EXPECT_TRUE(page == saved) << "the image as saved";

  // Another program sets every pixel's red bit (plane 2) in red.res, a
  // clock tick later (a file system with coarse times shows a rewrite of
  // the same length in the same tick as no change).
  ::usleep(20000);
  dir.Write("red.res", std::string(PlaneBytes(kVgaPlaneLayout), '\xFF'));
  std::fill(page.begin(), page.end(), uint8_t{0});
  LoadChartImage(v, ".res");
  size_t differ = 0;
  for (size_t i = 0; i < page.size(); ++i) differ += page[i] != static_cast<uint8_t>(saved[i] | 4);
  EXPECT_EQ(differ, 0u) << "red from the file, the rest as saved";
}

}  // namespace
