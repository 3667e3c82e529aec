// The colour program's pieces: the edits to the colours, the strict
// reading of the colour files, the hit zones of the screen and the help
// screen's save and restore.
#include <gtest/gtest.h>

#include <filesystem>

#include "devices/graphics.h"
#include "devices/machine.h"
#include "devices/video.h"
#include "support/tempdir.h"
#include "ui/keys.h"
#include "wtcolor/editor.h"
#include "wtcolor/palette.h"
#include "wtcolor/panel.h"
#include "wtview/startup.h"

namespace {

// The colour attribute of this category is 1 as well, which is why the tests below look at entry 1
// of the colour arrays after selecting it.
constexpr int kCoastlines = 1;  // category index of "COASTLINES"

// Looks a category up by its exact name and gives -1 if there is none. Callers store the result in
// selected unchecked, so the name must match the table.
int CategoryIndex(const std::string& name) {
  for (int k = 0; k < kCategoryCount; ++k)
    if (name == kColourCategories[k].name) return k;
  return -1;
}

TEST(ColourEdits, EgaColourStepsWrapRound) {
  // EGA colours run from 0 to 63. The first two cases step over either end, the other two stay
  // inside.
  const struct {
    int start, delta, expected;
  } cases[] = {{63, +1, 0}, {0, -1, 63}, {17, +1, 18}, {17, -1, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.delta));
    // Fresh settings for each case, so no step carries over into the next.
    ColourSettings s = DefaultColourSettings(false);
    s.selected = kCoastlines;
    s.current.ega[1] = c.start;
    StepEgaColour(s, c.delta);
    EXPECT_EQ(s.current.ega[1], c.expected);
    // On EGA the palette value is the colour number itself, with no packing.
    EXPECT_EQ(PaletteValue(s, 1), static_cast<uint32_t>(c.expected));
    EXPECT_EQ(s.current.ega[0], kDefaultEgaColours[0]) << "only the selected attribute";
  }
  // On VGA the arrows change nothing.
  ColourSettings vga = DefaultColourSettings(true);
  StepEgaColour(vga, 1);
  EXPECT_FALSE(Unsaved(vga));
}

TEST(ColourEdits, PresetsStepBothWaysAndSetAllSixteen) {
  ColourSettings s = DefaultColourSettings(true);
  // Presets are numbered from 1 but kVgaPresets is indexed from 0, so preset 6 is kVgaPresets[5].
  ASSERT_EQ(s.preset, 1);
  StepPreset(s, -1);  // Alt+B from the first
  EXPECT_EQ(s.preset, 6);
  EXPECT_EQ(s.current.vga, kVgaPresets[5]);
  // On VGA the three components are packed into one number, a byte apart: 4 * 65536 + 3 * 256 + 3
  // = 262915.
  EXPECT_EQ(PaletteValue(s, 0), 4u * 65536 + 3 * 256 + 3);
  EXPECT_TRUE(s.presetChosen);
  StepPreset(s, +1);  // Alt+F from the last
  EXPECT_EQ(s.preset, 1);
  StepPreset(s, +1);
  EXPECT_EQ(s.current.vga, kVgaPresets[1]);

  ColourSettings ega = DefaultColourSettings(false);
  // Neither the preset number nor the colours may move, so there is nothing to save afterwards.
  StepPreset(ega, -1);
  EXPECT_EQ(ega.preset, 1) << "no presets on EGA";
  EXPECT_FALSE(Unsaved(ega));
}

TEST(ColourEdits, ZoomBoxAndProductThreeAreOneAttribute) {
  ColourSettings s = DefaultColourSettings(true);
  s.selected = CategoryIndex("ZOOM BOX");
  // The green is set through one category and read through the other; both lead to attribute 12,
  // so a change to either shows in both.
  SetComponent(s, Component::Green, 40);
  s.selected = CategoryIndex("PRODUCT 3");
  EXPECT_EQ(SelectedAttribute(s), 12);
  EXPECT_EQ(s.current.vga[12].green, 40);
  // PRODUCT 3 is still selected here, yet restoring it also restores the zoom box.
  RestoreDefault(s, false);
  s.selected = CategoryIndex("ZOOM BOX");
  EXPECT_EQ(s.current.vga[12], kDefaultVgaColours[12]);
}

TEST(ColourEdits, SelectionRunsDownTheColumnsAndWraps) {
  ColourSettings s = DefaultColourSettings(true);
  // The selection starts at the first category, so one step back has to land on the last.
  StepCategory(s, -1);
  EXPECT_STREQ(kColourCategories[s.selected].name, "SCREEN BORDER");
  StepCategory(s, +1);
  EXPECT_EQ(s.selected, 0);
  // Each column holds six categories, so index 5 is the last of the first column and index 6 heads
  // the second.
  s.selected = 5;  // the foot of the first column
  StepCategory(s, +1);
  EXPECT_STREQ(kColourCategories[s.selected].name, "LATITUDE LONGITUDE LINES");
}

TEST(ColourEdits, DefaultsAndSavedForOneOrAll) {
  ColourSettings s = DefaultColourSettings(true);
  // Saved, current and default colours are all made different, so each check below shows which set
  // a restore took its colours from.
  s.saved.vga.fill({1, 2, 3});
  s.current.vga.fill({9, 9, 9});
  s.selected = kCoastlines;

  // false restores only the attribute of the selected category, true all sixteen; attribute 0
  // keeping its 9s shows the difference.
  RestoreSaved(s, false);
  EXPECT_EQ(s.current.vga[1], (VgaColour{1, 2, 3}));
  EXPECT_EQ(s.current.vga[0], (VgaColour{9, 9, 9}));
  RestoreDefault(s, false);
  EXPECT_EQ(s.current.vga[1], kDefaultVgaColours[1]);
  RestoreDefault(s, true);
  EXPECT_EQ(s.current.vga, kDefaultVgaColours);
  // Unsaved compares with the saved colours, not with the defaults, so going back to the defaults
  // counts as a change here.
  EXPECT_TRUE(Unsaved(s));
  RestoreSaved(s, true);
  EXPECT_EQ(s.current.vga, s.saved.vga);
  EXPECT_FALSE(Unsaved(s)) << "back to the file's colours: nothing to lose";
}

TEST(ColourEdits, ColourBarValueFromThePress) {
  // The y of the bar's foot. Screen y grows downwards, so a press above the foot has a smaller y,
  // hence base - c.above below.
  const int base = 368;
  // Two pixels make one step, halves go to the even number, and the result is held to 0..63: 60 /
  // 2 = 30, 1 / 2 = 0.5 gives 0, 3 / 2 = 1.5 gives 2, and 200 / 2 = 100 gives 63.
  const struct {
    int above, expected;
  } cases[] = {{60, 30}, {0, 0}, {-5, 0}, {1, 0}, {3, 2}, {126, 63}, {200, 63}};
  for (const auto& c : cases)
    EXPECT_EQ(ColourBarValue(base, base - c.above), c.expected) << c.above << " above";
  ColourSettings s = DefaultColourSettings(true);
  // A value beyond the range is held at 63 here, not wrapped round as the EGA steps are.
  SetComponent(s, Component::Red, 99);
  EXPECT_EQ(s.current.vga[0].red, 63);
}

class ColourFiles : public ::testing::Test {
 protected:
  void SetUp() override { dev::ResetMachine(); }
  // The tests write a file through dir and the code under test opens it by its bare name, so dir
  // has to be the folder in which bare names are looked up while a test runs.
  TempDir dir;
};

TEST_F(ColourFiles, StrictReadingKeepsTheDefaultsForBadLines) {
  // Exactly 11 characters with CR and LF, so whole.substr(0, 14 * 11) is 14 complete lines. A
  // change to this text must change the 11s below too.
  const std::string good = " 1  2  3 \r\n";
  std::string whole;
  for (int i = 0; i < 16; ++i) whole += good;
  const struct {
    const char* what;
    std::string contents;
    // In each case linesRead and the number of bad attributes add up to 16.
    int linesRead;
    std::vector<int> bad;  // attributes that keep the default
  } cases[] = {
      {"whole", whole, 16, {}},
      {"commas and tabs",
       std::string("1,2,3\r\n") + "\t4 ,5, 6\n" + whole.substr(0, 14 * 11),
       16,
       {}},
      {"value out of range", good + " 1  64  3 \r\n" + whole.substr(0, 14 * 11), 15, {1}},
      {"negative value", good + " -1  2  3 \r\n" + whole.substr(0, 14 * 11), 15, {1}},
      {"too few lines", good + good + good, 3, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"text in a line",
       good + "blue\r\n" + good + " 1 2 3x\r\n" + whole.substr(0, 12 * 11),
       14,
       {1, 3}},
      {"two numbers", good + " 1  2 \r\n" + whole.substr(0, 14 * 11), 15, {1}},
      {"four numbers", good + " 1 2 3 4\r\n" + whole.substr(0, 14 * 11), 15, {1}},
      {"blank line", good + "\r\n" + whole.substr(0, 14 * 11), 15, {1}},
      {"end-of-file mark",
       good + good + "\x1a" + whole,
       2,
       {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"empty", "", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("colors.vga", c.contents);
    // The array starts with the defaults and the merge overwrites only the attributes whose line
    // is good, so a rejected line leaves its default in place.
    VgaColours colours = kDefaultVgaColours;
    const ColourFileCheck check = MergeVgaColours("colors.vga", colours);
    // Opened says only that the file is there; an empty one counts as opened, with no lines read.
    EXPECT_TRUE(check.opened);
    EXPECT_EQ(check.LinesRead(), c.linesRead);
    for (int a : c.bad) {
      EXPECT_FALSE(check.lineRead[a]) << "attribute " << a;
      EXPECT_EQ(colours[a], kDefaultVgaColours[a]) << "attribute " << a;
    }
  }
}

TEST_F(ColourFiles, EgaLinesHoldOneNumber) {
  // The first and last lines are good; between them come one number too many, a value above 63 and
  // a letter.
  dir.Write("colors.dat", " 63 \r\n 1 2 \r\n 99 \r\n x \r\n 0\r\n");
  EgaColours colours = kDefaultEgaColours;
  const ColourFileCheck check = MergeEgaColours("colors.dat", colours);
  EXPECT_EQ(check.LinesRead(), 2);
  EXPECT_EQ(colours[0], 63);
  EXPECT_EQ(colours[1], kDefaultEgaColours[1]);
  EXPECT_EQ(colours[2], kDefaultEgaColours[2]);
  EXPECT_EQ(colours[3], kDefaultEgaColours[3]);
  EXPECT_EQ(colours[4], 0);
}

TEST_F(ColourFiles, OnlyTheStartOfAHugeFileIsRead) {
  // One good line, then ten million digits without a line end. The good line must still count, and
  // the endless one must be rejected.
  dir.Write("colors.dat", " 5 \r\n" + std::string(10'000'000, '7'));
  EgaColours colours = kDefaultEgaColours;
  const ColourFileCheck check = MergeEgaColours("colors.dat", colours);
  EXPECT_EQ(check.LinesRead(), 1);
  EXPECT_EQ(colours[0], 5);
  EXPECT_EQ(colours[1], kDefaultEgaColours[1]);
}

TEST_F(ColourFiles, LoadingTellsWhatWasMissing) {
  ColourSettings s = DefaultColourSettings(true);
  // Loading reports through a message and leaves usable settings behind: without a file these are
  // the defaults, and they do not count as unsaved.
  EXPECT_EQ(LoadColourFile(s), "colors.vga not found: the default colors are shown");
  EXPECT_EQ(s.current.vga, kDefaultVgaColours);
  EXPECT_FALSE(Unsaved(s));

  dir.Write("colors.vga", " 1 2 3 \r\n 4 5 6 \r\n");
  s = DefaultColourSettings(true);
  // Two of the sixteen lines are there, so the message counts the other 14.
  EXPECT_EQ(LoadColourFile(s), "colors.vga: 14 lines not readable, shown in the default colors");
  EXPECT_EQ(s.current.vga[1], (VgaColour{4, 5, 6}));
  // The merged colours, defaults included, also become the saved ones, so filling gaps does not
  // make the settings look edited.
  EXPECT_EQ(s.saved.vga, s.current.vga);
  EXPECT_EQ(s.current.vga[2], kDefaultVgaColours[2]);

  // A folder in the file's place is no colour file.
  std::filesystem::create_directory(dir.path() / "colors.dat");
  ColourSettings ega = DefaultColourSettings(false);
  EXPECT_NE(LoadColourFile(ega), "");
  EXPECT_EQ(ega.current.ega, kDefaultEgaColours);
}

// What the colour program saves is what the chart viewer reads.
TEST_F(ColourFiles, SavedFileIsReadBackByTheViewer) {
  for (bool isVga : {true, false}) {
    SCOPED_TRACE(isVga ? "VGA" : "EGA");
    ColourSettings s = DefaultColourSettings(isVga);
    s.selected = kCoastlines;
    // On VGA two neighbouring attributes get different changes, in red and in blue, so mixed-up
    // lines or components would show in the comparison below.
    if (isVga) {
      SetComponent(s, Component::Red, 30);
      StepCategory(s, -1);
      SetComponent(s, Component::Blue, 7);
    } else {
      StepEgaColour(s, +1);
    }
    ASSERT_TRUE(Unsaved(s));
    // 0 means success. The save also takes the current colours over as the saved ones, which is
    // why Unsaved turns false.
    ASSERT_EQ(SaveColourFile(s), 0);
    EXPECT_FALSE(Unsaved(s));
    ViewerConfig config;
    ReadPaletteTable(config, isVga);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(config.paletteTable[i], PaletteValue(s, i)) << i;
  }
  // The first two lines are 6 and 5 characters long, 11 in all: attribute 0 with its default 17,
  // and attribute 1 one step up, at 8.
  EXPECT_EQ(dir.Read("colors.dat").substr(0, 11), " 17 \r\n 8 \r\n");
}

TEST_F(ColourFiles, FailedSaveKeepsTheChanges) {
  // A folder already holding the file's name makes the save fail.
  std::filesystem::create_directory(dir.path() / "colors.vga");
  ColourSettings s = DefaultColourSettings(true);
  SetComponent(s, Component::Red, 1);
  EXPECT_NE(SaveColourFile(s), 0);
  // The saved colours may change only after a successful write; otherwise the program would take
  // the edits for stored and they could be lost.
  EXPECT_TRUE(Unsaved(s));
  EXPECT_EQ(s.saved.vga, kDefaultVgaColours);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "colors.vga"));
}

TEST(ColourScreenHits, PressesStandForTheirKeysAndControls) {
  const ColourScreen vga = VgaColourScreen(), ega = EgaColourScreen();
  // The fields after kind have defaults, so a case fills in only what its kind of hit uses, and
  // the checks below look at no more than that.
  struct Case {
    const char* what;
    const ColourScreen& screen;
    int x, y;
    PanelHit::Kind kind;
    int code = 0, category = 0, value = 0;
    Component component = Component::Red;
  };
  // Many cases sit on the edge of a zone: x = 31 hits ONE and x = 30 does not. Swatch rows are 32
  // pixels high on VGA and 28 on EGA, so y = 22 + 6 * 32 - 1 is the last line of the sixth row,
  // and in the second column that is category 5 + 6 = 11. The blue bar pressed at 338 - 96 = 242
  // is 126 above its foot at 368, which gives 63.
  const Case cases[] = {
      {"ONE default", vga, 31, 470, PanelHit::Key, AltCode('O')},
      {"edge of ONE", vga, 30, 470, PanelHit::None},
      {"above the rows", vga, 50, 479 - 32, PanelHit::None},
      {"ALL saved", vga, 300, 479, PanelHit::Key, AltCode('L')},
      {"FWRD", vga, 509, 460, PanelHit::Key, AltCode('F')},
      {"no FWRD on EGA", ega, 509, 340, PanelHit::None},
      {"ONE saved on EGA", ega, 230, 340, PanelHit::Key, AltCode('N')},
      {"HELP", vga, 551, 338 + 61, PanelHit::Key, AltCode('H')},
      {"SAVE", vga, 600, 338 + 109, PanelHit::Key, AltCode('S')},
      {"QUIT", vga, 639, 338 + 121, PanelHit::Key, AltCode('Q')},
      {"QUIT on EGA, on its face", ega, 560, 230 + 95, PanelHit::Key, AltCode('Q')},
      {"left arrow", ega, 23, 238, PanelHit::Key, kKeyLeft},
      {"right arrow", ega, 91, 251, PanelHit::Key, kKeyRight},
      {"no arrows on VGA", vga, 23, 338 + 8, PanelHit::None},
      {"first swatch", vga, 25, 22, PanelHit::Category, 0, 0},
      {"last swatch", vga, 102, 22 + 6 * 32 - 1, PanelHit::Category, 0, 11},
      {"under the swatches", vga, 40, 22 + 6 * 32, PanelHit::None},
      {"EGA swatch rows", ega, 40, 22 + 28, PanelHit::Category, 0, 1},
      {"red bar 60 above its foot", vga, 30, 368 - 60, PanelHit::Bar, 0, 0, 30},
      {"blue bar at the top", vga, 99, 338 - 96, PanelHit::Bar, 0, 0, 63, Component::Blue},
      {"green bar below its foot", vga, 60, 368, PanelHit::Bar, 0, 0, 0, Component::Green},
      {"between the bars", vga, 47, 300, PanelHit::None},
      {"no bars on EGA", ega, 30, 200, PanelHit::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PanelHit hit = HitPanel(c.screen, c.x, c.y);
    // The kind decides which other fields have a meaning, so a wrong one ends the test before they
    // are compared.
    ASSERT_EQ(hit.kind, c.kind);
    if (c.kind == PanelHit::Key) {
      EXPECT_EQ(hit.code, c.code);
    }
    if (c.kind == PanelHit::Category) {
      EXPECT_EQ(hit.category, c.category);
    }
    if (c.kind == PanelHit::Bar) {
      EXPECT_EQ(hit.value, c.value);
      EXPECT_EQ(hit.component, c.component);
    }
  }
}

// A screen of stripes in every attribute, so any pixel not put back shows.
void DrawStripes(int height) {
  // Back to the whole screen, so that the coordinates below are screen pixels.
  gfx::ResetViewport();
  // 7 and 16 share no factor, so any band of 16 rows starting at a multiple of 16 shows all 16
  // attributes: 0, 7, 14, 5 and so on. y / 16 shifts each band by one, so row 16 has attribute 1
  // where row 0 has 0, and a copy displaced by 16 rows would not match.
  for (int y = 0; y < height; ++y) gfx::Line(0, y, 639, y, (y * 7 + y / 16) % 16);
  // The circle makes some rows uneven along their length, so a sideways shift shows as well.
  gfx::Circle(320, 200, 100, 15);
}

TEST(ColourHelp, ScreenUnderneathComesBackExactly) {
  const struct {
    const char* what;
    bool isVga;
    bool imageFilesBlocked;
  } cases[] = {
      {"VGA", true, false}, {"VGA without its image files", true, true}, {"EGA", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // A folder in place of one plane's file stops that file from being written, and the screen
    // must come back all the same.
    if (c.imageFilesBlocked) std::filesystem::create_directory(dir.path() / "green.res");
    // The script takes a picture called help and then presses ENTER, the key that ends the help
    // screen.
    dev::ResetMachine("snap help\nkey ENTER\n");
    ColourEditor e;
    e.screen = c.isVga ? VgaColourScreen() : EgaColourScreen();
    dev::SetScreenMode(c.isVga ? 12 : 9);
    // screenBottom is the last row, so the height is one more.
    DrawStripes(e.screen.screenBottom + 1);
    // A copy of the page, taken before the help draws over it.
    const std::vector<uint8_t> before = dev::M().pages[0];
    ShowColourHelp(e);
    EXPECT_TRUE(dev::M().pages[0] == before);
    EXPECT_TRUE(dev::M().keys.empty()) << "the key that ended the help is taken";
    // Without this, a help screen that drew nothing would pass the comparison above.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "help.png")) << "the help was shown";
    // green.res is not in the list because in the blocked case it is the folder this test made
    // itself.
    for (const char* plane : {"red.res", "blue.res", "bright.res"})
      EXPECT_FALSE(std::filesystem::exists(dir.path() / plane)) << plane << " left behind";
  }
}

}  // namespace
