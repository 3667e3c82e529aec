// Reading back text that GraphicsTextAt drew on a graphics screen: each
// 8-pixel cell of the mode's ROM font is matched against the font's
// glyphs, printable ASCII first, so a test can check the words on a
// graphics screen as it checks the cells of a text screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/consolefont.h"
#include "devices/machine.h"

// The cell at row, col (1-based) of the visible page shows the glyph of
// the character ch, a pixel of the foreground attribute being a set bit
// (fonts draw some characters alike: the double frame lines as single).
inline bool CellShows(int row, int col, unsigned char ch, int foreground) {
  const dev::Machine& m = dev::M();
  const dev::RomFont& font = dev::ConsoleFont(m.mode == 9 ? 14 : 16);
  const std::vector<uint8_t>& page = m.pages[m.visualPage];
  for (int line = 0; line < font.height; ++line)
    for (int b = 0; b < 8; ++b) {
      int x = (col - 1) * 8 + b, y = (row - 1) * font.height + line;
      bool lit = x < m.width && y < m.height &&
                 page[static_cast<size_t>(y) * m.width + x] == foreground;
      if (lit != ((font.glyphs[ch][line] & (0x80 >> b)) != 0)) return false;
    }
  return true;
}

// len cells of a row from column col (both 1-based) as the characters
// whose glyphs they show, printable ASCII first; '?' for a cell that shows
// no glyph of the font.
inline std::string GraphicsText(int row, int col, int len, int foreground) {
  std::string out;
  for (int c = col; c < col + len; ++c) {
    char found = '?';
    for (int pass = 0; pass < 2 && found == '?'; ++pass)
      for (int code = pass == 0 ? 32 : 0; code < (pass == 0 ? 127 : 256); ++code)
        if (CellShows(row, c, static_cast<unsigned char>(code), foreground)) {
          found = static_cast<char>(code);
          break;
        }
    out += found;
  }
  return out;
}
