// Reads the character cells back from a graphics screen (the editor's
// 640x350 screen of 25 rows of 8x14 cells) by matching each cell against
// the glyphs of the ROM font that GraphicsTextAt draws with. The headless
// backend writes text cells only in text mode; this gives graphics-mode
// screens the same kind of check.
//
// A cell of one colour reads as a blank. A cell of two colours reads as the
// glyph whose lit pixels are exactly those of one of the colours; a cell
// that matches no glyph (a line or a map drawn over it) reads as '?'.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devices/consolefont.h"
#include "devices/machine.h"
#include "devices/video.h"
#include "support/picture.h"
#include "support/tempdir.h"

// pixel(x, y) gives any value that tells colours apart (an attribute or an
// RGB). The font comes from the machine: start one first (ResetMachine).
inline std::vector<std::string> ReadGraphicsCells(const std::function<uint32_t(int, int)>& pixel,
                                                  int rows = 25, int cellHeight = 14) {
  const dev::RomFont& font = dev::ConsoleFont(cellHeight);
  std::vector<std::string> out(1);  // rows 1..rows; index 0 unused
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < 80; ++c) {
      const uint32_t first = pixel(c * 8, r * cellHeight);
      uint32_t other = first;
      bool two = false, more = false;
      for (int y = 0; y < cellHeight && !more; ++y)
        for (int x = 0; x < 8; ++x) {
          uint32_t p = pixel(c * 8 + x, r * cellHeight + y);
          if (p == first) continue;
          if (!two) {
            other = p;
            two = true;
          } else if (p != other) {
            more = true;
            break;
          }
        }
      if (!two) {
        line += ' ';
        continue;
      }
      char found = '?';
      for (int polarity = 0; polarity < 2 && found == '?' && !more; ++polarity) {
        const uint32_t lit = polarity == 0 ? other : first;
        uint8_t mask[16] = {};
        for (int y = 0; y < cellHeight; ++y)
          for (int x = 0; x < 8; ++x)
            if (pixel(c * 8 + x, r * cellHeight + y) == lit)
              mask[y] |= static_cast<uint8_t>(0x80 >> x);
        for (int ch = 1; ch < 256 && found == '?'; ++ch) {
          if (ch == 219 || ch == 32 || ch == 255) continue;
          if (std::memcmp(mask, font.glyphs[ch], static_cast<size_t>(cellHeight)) == 0)
            found = static_cast<char>(ch);
        }
      }
      line += found;
    }
    out.push_back(line);
  }
  return out;
}

// A text as ReadGraphicsCells reads it back: each character as the lowest
// code drawn with the same glyph (a few of code page 437 share a shape).
inline std::string Glyphs(const std::string& text, int cellHeight = 14) {
  const dev::RomFont& font = dev::ConsoleFont(cellHeight);
  std::string out;
  for (unsigned char ch : text) {
    int code = ch;
    if (ch == 32 || ch == 0 || ch == 255)
      code = ' ';
    else
      for (int c = 1; c < ch; ++c)
        if (c != 32 && c != 255 && c != 219 &&
            std::memcmp(font.glyphs[c], font.glyphs[ch], static_cast<size_t>(cellHeight)) == 0) {
          code = c;
          break;
        }
    out += static_cast<char>(code);
  }
  return out;
}

// The cells of the machine's visible page (unit tests).
inline std::vector<std::string> ScreenCells() {
  const dev::Machine& m = dev::M();
  const std::vector<uint8_t>& page = m.pages[m.visualPage];
  const int width = m.width;
  return ReadGraphicsCells(
      [&](int x, int y) { return static_cast<uint32_t>(page[static_cast<size_t>(y) * width + x]); },
      m.height / 14, 14);
}

// n cells of the machine's text screen from row, column col (1-based), as
// code page 437 bytes (unit tests of text-mode screens).
inline std::string TextCells(int row, int col, int n) {
  std::string out;
  for (int c = col; c < col + n; ++c) out += static_cast<char>(dev::TextChar(row, c));
  return out;
}

// len cells of row from column col (1-based), code page 437 bytes.
inline std::string Cells(const std::vector<std::string>& rows, int row, int col, int len) {
  if (row < 1 || row >= static_cast<int>(rows.size()) || col < 1) return {};
  return rows[static_cast<size_t>(row)].substr(static_cast<size_t>(col - 1),
                                               static_cast<size_t>(len));
}

// The cells of a graphics-mode snapshot PNG; empty when it cannot be read.
inline std::vector<std::string> SnapshotCells(const std::string& path) {
  Picture pic;
  if (!ReadPicture(path, pic)) return {};
  return ReadGraphicsCells([&](int x, int y) { return pic.At(x, y); }, pic.height / 14);
}

// The cells of the graphics screen that the script line "snap NAME" left in
// dir (NAME.png) of a program run there; the machine is started for its font.
inline std::vector<std::string> SnapCells(const TempDir& dir, const std::string& name) {
  dev::ResetMachine();
  return SnapshotCells((dir.path() / (name + ".png")).string());
}
