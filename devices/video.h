// Display modes, palette, pages and the text screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dev {

// 0 = text 80x25, 9 = 640x350 16 colours (two pages), 12 = 640x480 16 colours.
// Entering a mode clears it, resets viewport, window, pages and palette.
void SetScreenMode(int mode);
int ScreenMode();
int ScreenWidth();
int ScreenHeight();

// One palette entry as the mode takes it: in mode 12 blue*65536 + green*256
// + red with components 0-63; in mode 9 an EGA colour number 0-63 (rgbRGB).
void SetPaletteEntry(int attr, uint32_t value);
// The adapter's own palette for the current mode.
void ResetPalette();
// 24-bit 0xRRGGBB of an attribute as the screen shows it now.
uint32_t AttributeRgb(int attr);
uint32_t EgaColourRgb(int colourNumber);
uint32_t VgaValueRgb(uint32_t value);

void SetActivePage(int page);
void SetVisualPage(int page);

// Text screen, rows 1-25, columns 1-80. Writes outside are dropped.
void ClearTextScreen(uint8_t attr = 0x07);
void PutTextCell(int row, int col, uint8_t ch, uint8_t attr);
uint8_t TextChar(int row, int col);
uint8_t TextAttr(int row, int col);
// The cells of a row as UTF-8 (code page 437 mapped to Unicode).
std::string TextRowUtf8(int row);

// Pixel of the visible page as 0xRRGGBB; text mode is shown 640x400.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};
RgbImage RenderScreen();

// Snapshots: the visible screen as PNG, the text cells as 25 lines of UTF-8.
bool WriteScreenPng(const std::string& path);
bool WriteScreenText(const std::string& path);

// The screen handed to a child program (WT_SCREEN), in the form of
// devices/screenfile.h.
bool WriteScreenFile(const std::string& path);

}  // namespace dev
