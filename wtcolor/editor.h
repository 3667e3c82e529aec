// The colour program: its screen geometry, its one context record, the
// start-up, the command loop and the commands behind its keys and buttons.
#pragma once

#include <string>

#include "mapbkrnd/chart.h"
#include "mapbkrnd/layout.h"
#include "wtcolor/palette.h"

// Where everything goes on the screen. The preview chart's viewport is
// called left, top, right, bottom; the rest of the screen is placed from it
// and from the screen's last row.
struct ColourScreen {
  bool isVga = true;
  int left = 150, top = 30, right = 580, bottom = 338;
  int screenBottom = 479;
  int swatchTop = 21, swatchRowHeight = 32;
  int textRowHeight = 16;  // the ROM font's cell height in this mode
  // The three side buttons: face top and the rows of their hit zones
  // (exclusive), from bottom.
  struct SideButton {
    const char* caption;
    int faceY, zoneY1, zoneY2;
  };
  SideButton side[3] = {{"&HELP", 60, 60, 80}, {"&SAVE", 90, 90, 110}, {"&QUIT", 115, 120, 140}};

  // The preview chart's viewport as the map background takes it, in the
  // chart program's layout of the adapter (its screen mode included).
  ScreenLayout ChartLayout() const;
  // The foot of the VGA colour bars.
  int BarBase() const { return bottom + 30; }
  // Baselines of the two text lines under the preview: the category being
  // changed, and messages.
  int StatusLineY() const { return isVga ? bottom + 56 : bottom + 52; }
  int MessageLineY() const { return isVga ? bottom + 72 : bottom + 64; }
};
ColourScreen VgaColourScreen();
ColourScreen EgaColourScreen();

struct ColourEditor {
  ColourScreen screen;
  MapBackground map;  // the preview's chart and coastline buffers
  ColourSettings colours;
  bool mousePresent = false;
  std::string message;  // the message line; empty shows none
  bool quitRequested = false;
};

// Adapter test (the error screen ends the program when there is none),
// graphics mode, mouse, colour file; then the whole screen.
void StartColourEditor(ColourEditor& editor);

// The whole screen in the current colours.
void DrawColourScreen(ColourEditor& editor);
// What changes from pass to pass: the palette, the selection arrows, the
// colour bars or colour number, the status and message lines, the buttons.
void DrawColourState(const ColourEditor& editor);

// One key code (keys.h) as the keyboard gives it or a button press stands for.
void ColourKey(ColourEditor& editor, int code);
// One left press at a screen pixel.
void ColourPress(ColourEditor& editor, int x, int y);

// One pass: draw the state, wait for a key or a left press, act on it.
void ColourPass(ColourEditor& editor);
// Passes until quit; then text mode and the end of the program.
[[noreturn]] void RunColourEditor(ColourEditor& editor);

// The help box over the screen until a key or a press; the screen
// underneath comes back exactly.
void ShowColourHelp(ColourEditor& editor);
