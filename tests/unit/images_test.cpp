// Screen images: plane copies, the four plane files, the saved rectangle.
#include "mapbkrnd/images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "devices/graphics.h"
#include "devices/machine.h"
#include "devices/video.h"
#include "mapbkrnd/chart.h"
#include "support/chart.h"
#include "support/pixels.h"
#include "support/tempdir.h"

namespace {

std::vector<uint8_t>& Page(int page = 0) { return dev::M().pages[page]; }

// Every attribute on every row, shifted per row so that no two rows match.
void FillPattern(int seed = 0) {
  std::vector<uint8_t>& p = Page(dev::M().activePage);
  for (size_t i = 0; i < p.size(); ++i)
    p[i] = static_cast<uint8_t>((i * 7 + i / 640 * 3 + static_cast<size_t>(seed)) % 16);
}

void SetPixel(int x, int y, int attr) {
  dev::DrawPixels()[y * 640 + x] = static_cast<uint8_t>(attr);
}

struct AdapterCase {
  const char* what;
  int mode;
  bool isVga;
  size_t bytes;
};
const AdapterCase kAdapters[] = {
    {"VGA 640x480", 12, true, 38400},
    {"EGA 640x350", 9, false, 28000},
};

TEST(ImagesPlanes, BytesPerLayout) {
  EXPECT_EQ(PlaneBytes(kEgaPlaneLayout), 28000u);
  EXPECT_EQ(PlaneBytes(kVgaPlaneLayout), 38400u);
  EXPECT_EQ(PlaneBytes(1), 0u);
}

TEST(ImagesPlanes, BitsOfKnownPixels) {
  dev::ResetMachine();
  dev::SetScreenMode(12);
  SetPixel(0, 0, 5);       // planes 0 and 2: blue and red
  SetPixel(9, 0, 8);       // bright only, byte 1 bit 6
  SetPixel(1, 1, 2);       // green only, byte 80 bit 6
  SetPixel(639, 479, 15);  // every plane, last byte bit 0
  std::vector<uint8_t> buf(38400, 0xAA);
  const uint8_t expect[4][4] = {
      // byte 0, byte 1, byte 80, byte 38399 for planes 0..3
      {0x80, 0x00, 0x00, 0x01},
      {0x00, 0x00, 0x40, 0x01},
      {0x80, 0x00, 0x00, 0x01},
      {0x00, 0x40, 0x00, 0x01},
  };
  for (int plane = 0; plane < 4; ++plane) {
    SCOPED_TRACE(plane);
    PlaneToBuffer(buf, plane, kVgaPlaneLayout);
    EXPECT_EQ(buf[0], expect[plane][0]);
    EXPECT_EQ(buf[1], expect[plane][1]);
    EXPECT_EQ(buf[80], expect[plane][2]);
    EXPECT_EQ(buf[38399], expect[plane][3]);
    int set = 0;
    for (uint8_t b : buf) set += __builtin_popcount(b);
    EXPECT_EQ(set, 2);  // this pixel's plane bit and the last pixel's
  }
}

// Both copies against the plain bit-by-bit rule on random screens (every
// bit of a pixel set at random) and buffers of odd lengths: the wide
// copies must match it at every byte, row ends and short buffers included.
TEST(ImagesPlanes, CopiesFollowThePixelBitsOnRandomScreens) {
  std::mt19937 random(7);
  for (const AdapterCase& a : kAdapters) {
    SCOPED_TRACE(a.what);
    dev::ResetMachine();
    dev::SetScreenMode(a.mode);
    const int layout = a.isVga ? kVgaPlaneLayout : kEgaPlaneLayout;
    for (size_t length : {a.bytes, size_t{1}, size_t{37}, size_t{81}, a.bytes - 3}) {
      SCOPED_TRACE(length);
      std::vector<uint8_t>& page = Page(dev::M().activePage);
      for (uint8_t& p : page) p = static_cast<uint8_t>(random());
      for (int plane = 0; plane < 4; ++plane) {
        std::vector<uint8_t> buf(length);
        PlaneToBuffer(buf, plane, layout);
        for (size_t i = 0; i < length; ++i) {
          uint8_t want = 0;
          for (int k = 0; k < 8; ++k)
            if ((page[i * 8 + k] >> plane) & 1) want |= static_cast<uint8_t>(0x80 >> k);
          ASSERT_EQ(buf[i], want) << "plane " << plane << " byte " << i;
        }
        for (uint8_t& b : buf) b = static_cast<uint8_t>(random());
        const std::vector<uint8_t> before = page;
        BufferToPlane(buf, plane, layout);
        for (size_t p = 0; p < page.size(); ++p) {
          const size_t i = p / 8;
          const int bit = i < length ? (buf[i] >> (7 - p % 8)) & 1 : (before[p] >> plane) & 1;
          const uint8_t want = static_cast<uint8_t>((before[p] & ~(1 << plane)) | bit << plane);
          ASSERT_EQ(page[p], want) << "plane " << plane << " pixel " << p;
        }
      }
    }
  }
}

TEST(ImagesPlanes, BufferToPlaneChangesOnlyItsBit) {
  dev::ResetMachine();
  dev::SetScreenMode(12);
  FillPattern();
  const std::vector<uint8_t> before = Page();
  std::vector<uint8_t> buf(38400, 0);
  buf[0] = 0xF0;  // pixels 0-3 of row 0 get bit 1, 4-7 lose it
  BufferToPlane(buf, 1, kVgaPlaneLayout);
  for (size_t i = 0; i < before.size(); ++i) {
    const uint8_t want = (i < 4) ? (before[i] | 2) : (before[i] & ~2);
    ASSERT_EQ(Page()[i], want) << "pixel " << i;
  }
}

TEST(ImagesPlanes, StaysInsideBufferAndScreen) {
  dev::ResetMachine();
  dev::SetScreenMode(9);
  FillPattern();
  // A short buffer: only its bytes are written.
  std::vector<uint8_t> buf(100, 0x55);
  PlaneToBuffer(std::span<uint8_t>(buf).first(10), 0, kEgaPlaneLayout);
  for (size_t i = 10; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0x55);
  // A VGA-size plane on the 350-row screen: rows the screen lacks read 0,
  // and writing it back touches only the screen.
  std::vector<uint8_t> big(38400, 0xFF);
  PlaneToBuffer(big, 3, kVgaPlaneLayout);
  for (size_t i = 28000; i < big.size(); ++i) ASSERT_EQ(big[i], 0);
  std::fill(big.begin(), big.end(), uint8_t{0xFF});
  BufferToPlane(big, 3, kVgaPlaneLayout);
  for (uint8_t p : Page()) ASSERT_TRUE(p & 8);
  // Unknown planes and layouts do nothing.
  const std::vector<uint8_t> before = Page();
  BufferToPlane(big, 4, kEgaPlaneLayout);
  BufferToPlane(big, 0, 7);
  EXPECT_EQ(Page(), before);
}

TEST(ImagesFiles, SaveWritesFourPlaneFiles) {
  for (const AdapterCase& c : kAdapters) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dev::ResetMachine();
    dev::SetScreenMode(c.mode);
    // One pixel per file, so that a file of the wrong plane shows.
    SetPixel(0, 0, 5);  // planes 0 and 2: blue and red
    SetPixel(1, 0, 4);  // red
    SetPixel(2, 0, 2);  // green
    SetPixel(3, 0, 8);  // bright
    std::vector<std::string> names = SaveScreenImage("MAP", ".zom", c.isVga);
    const std::vector<std::string> want{"MAPred.zom", "MAPblue.zom", "MAPgreen.zom",
                                        "MAPbright.zom"};
    EXPECT_EQ(names, want);
    for (const std::string& n : want) {
      const std::string bytes = dir.Read(n);
      ASSERT_EQ(bytes.size(), c.bytes) << n;
    }
    EXPECT_EQ(static_cast<uint8_t>(dir.Read("MAPred.zom")[0]), 0xC0);
    EXPECT_EQ(static_cast<uint8_t>(dir.Read("MAPblue.zom")[0]), 0x80);
    EXPECT_EQ(static_cast<uint8_t>(dir.Read("MAPgreen.zom")[0]), 0x20);
    EXPECT_EQ(static_cast<uint8_t>(dir.Read("MAPbright.zom")[0]), 0x10);
  }
}

TEST(ImagesFiles, SaveClearLoadRestoresEveryPixel) {
  for (const AdapterCase& c : kAdapters) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dev::ResetMachine();
    dev::SetScreenMode(c.mode);
    FillPattern();
    const std::vector<uint8_t> before = Page();
    SaveScreenImage("MAP", ".zom", c.isVga);
    gfx::ClearViewport(0);
    ASSERT_NE(Page(), before);
    EXPECT_EQ(LoadScreenImage("MAP", ".zom", c.isVga), 4);
    EXPECT_EQ(Page(), before);
  }
}

TEST(ImagesFiles, SaveOutsideAFolderCreatesNothing) {
  TempDir dir;
  dev::ResetMachine();
  dev::SetScreenMode(12);
  EXPECT_TRUE(SaveScreenImage("NOSUCH\\MAP", ".zom", true).empty());
}

TEST(ImagesFiles, OtherAdapterSizeReadsWhatItCan) {
  TempDir dir;
  dev::ResetMachine();
  // EGA files on VGA: the 350 rows they hold; the rows below come out 0.
  dev::SetScreenMode(9);
  FillPattern(1);
  const std::vector<uint8_t> ega = Page();
  SaveScreenImage("E", ".res", false);
  dev::SetScreenMode(12);
  std::fill(Page().begin(), Page().end(), uint8_t{15});
  EXPECT_EQ(LoadScreenImage("E", ".res", true), 0);
  for (size_t i = 0; i < Page().size(); ++i)
    ASSERT_EQ(Page()[i], i < ega.size() ? ega[i] : 0) << "pixel " << i;

  // VGA files on EGA: their top 350 rows.
  FillPattern(2);
  const std::vector<uint8_t> vga = Page();
  SaveScreenImage("V", ".res", true);
  dev::SetScreenMode(9);
  EXPECT_EQ(LoadScreenImage("V", ".res", false), 4);
  for (size_t i = 0; i < Page().size(); ++i) ASSERT_EQ(Page()[i], vga[i]) << "pixel " << i;
}

TEST(ImagesFiles, ShortAndMissingFilesLeaveZeros) {
  TempDir dir;
  dev::ResetMachine();
  dev::SetScreenMode(12);
  std::fill(Page().begin(), Page().end(), uint8_t{15});
  dir.Write("Sred.zom", std::string(3, '\xFF'));  // 24 pixels of red, then nothing
  dir.Write("Sgreen.zom", "");
  EXPECT_EQ(LoadScreenImage("S", ".zom", true), 0);
  for (size_t i = 0; i < Page().size(); ++i) ASSERT_EQ(Page()[i], i < 24 ? 4 : 0) << "pixel " << i;
}

TEST(ImagesFiles, StashScreenByAdapter) {
  TempDir dir;
  dev::ResetMachine();
  dev::SetScreenMode(9);
  FillPattern();
  EXPECT_TRUE(StashScreen(ImageOp::kSave, 1, ".res", false).empty());
  EXPECT_EQ(Page(1), Page(0));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "red.res"));

  dev::SetScreenMode(12);
  FillPattern(3);
  const std::vector<uint8_t> before = Page();
  const std::vector<std::string> want{"red.res", "blue.res", "green.res", "bright.res"};
  EXPECT_EQ(StashScreen(ImageOp::kSave, 0, ".res", true), want);
  gfx::ClearViewport(0);
  EXPECT_TRUE(StashScreen(ImageOp::kRestore, 0, ".res", true).empty());
  EXPECT_EQ(Page(), before);
}

TEST(ImagesSavedRect, VgaSaveAndPutBackExactly) {
  dev::ResetMachine();
  dev::SetScreenMode(12);
  const ScreenLayout layout = VgaLayout();
  const ChartState chart = OneToOneChart();
  FillPattern();
  const std::vector<uint8_t> before = Page();
  SetChartWindow(chart, layout);
  SavedRect saved;
  // Columns 100..120, rows 100..120 of the viewport: screen 140..160 x 165..185.
  SaveRestoreRect(saved, chart, layout, 1900, 1880, 700, 720, ImageOp::kSave, 0, true);
  EXPECT_TRUE(saved.held);
  EXPECT_EQ(saved.x, 140);
  EXPECT_EQ(saved.y, 165);
  EXPECT_EQ(saved.image.width, 21);
  EXPECT_EQ(saved.image.height, 21);

  gfx::ResetViewport();
  gfx::ClearViewport(0);
  SetChartWindow(chart, layout);
  SaveRestoreRect(saved, chart, layout, 0, 0, 0, 0, ImageOp::kRestore, 0, true);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= 140 && x <= 160 && y >= 165 && y <= 185;
      const size_t i = static_cast<size_t>(y) * 640 + x;
      ASSERT_EQ(Page()[i], inside ? before[i] : 0) << x << "," << y;
    }
  // The chart viewport and window are set again.
  EXPECT_TRUE(dev::M().gfx.windowSet);
  EXPECT_EQ(dev::M().gfx.viewLeft, 40);
  EXPECT_EQ(dev::M().gfx.viewBottom, 433);

  // Released: putting back does nothing.
  SaveRestoreRect(saved, chart, layout, 0, 0, 0, 0, ImageOp::kRelease, 0, true);
  EXPECT_FALSE(saved.held);
  gfx::ResetViewport();
  gfx::ClearViewport(0);
  SaveRestoreRect(saved, chart, layout, 0, 0, 0, 0, ImageOp::kRestore, 0, true);
  for (uint8_t p : Page()) ASSERT_EQ(p, 0);
}

TEST(ImagesSavedRect, RectangleReachingOffTheScreen) {
  dev::ResetMachine();
  dev::SetScreenMode(12);
  const ScreenLayout layout = VgaLayout();
  const ChartState chart = OneToOneChart();
  FillPattern();
  const std::vector<uint8_t> before = Page();
  SetChartWindow(chart, layout);
  SavedRect saved;
  // West of the chart by 100 minutes: the copy starts at screen column 0.
  SaveRestoreRect(saved, chart, layout, 1990, 1980, 400, 610, ImageOp::kSave, 0, true);
  EXPECT_EQ(saved.x, 0);
  gfx::ResetViewport();
  gfx::ClearViewport(0);
  SaveRestoreRect(saved, chart, layout, 0, 0, 0, 0, ImageOp::kRestore, 0, true);
  for (int y = 75; y <= 85; ++y)
    for (int x = 0; x <= 50; ++x) {
      const size_t i = static_cast<size_t>(y) * 640 + x;
      ASSERT_EQ(Page()[i], before[i]) << x << "," << y;
    }
  EXPECT_EQ(Page()[75 * 640 + 51], 0);
  // Absurd corners neither crash nor wrap.
  SaveRestoreRect(saved, chart, layout, 1e30f, -1e30f, -1e30f, 1e30f, ImageOp::kSave, 0, true);
  SaveRestoreRect(saved, chart, layout, 0, 0, 0, 0, ImageOp::kRestore, 0, true);
}

TEST(ImagesSavedRect, WestEdgeZeroLeavesTheWindowReset) {
  dev::ResetMachine();
  dev::SetScreenMode(12);
  const ScreenLayout layout = VgaLayout();
  ChartState chart = OneToOneChart();
  chart.westMin = 0;
  SetChartWindow(chart, layout);
  SavedRect saved;
  SaveRestoreRect(saved, chart, layout, 1900, 1880, 100, 200, ImageOp::kSave, 0, true);
  EXPECT_TRUE(saved.held);
  EXPECT_FALSE(dev::M().gfx.windowSet);
}

TEST(ImagesSavedRect, EgaCopiesPages) {
  dev::ResetMachine();
  dev::SetScreenMode(9);
  const ScreenLayout layout = EgaLayout();
  const ChartState chart = OneToOneChart();
  FillPattern();
  const std::vector<uint8_t> shown = Page(0);
  SavedRect saved;
  SaveRestoreRect(saved, chart, layout, 1900, 1880, 700, 720, ImageOp::kSave, 1, false);
  EXPECT_EQ(Page(1), shown);
  EXPECT_FALSE(saved.held);
  EXPECT_FALSE(dev::M().gfx.windowSet);
  gfx::ClearViewport(9);
  SaveRestoreRect(saved, chart, layout, 1900, 1880, 700, 720, ImageOp::kRestore, 0, false);
  EXPECT_EQ(Page(0), shown);
}

}  // namespace
