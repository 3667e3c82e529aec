#include "devices/video.h"

#include <algorithm>
#include <cstdio>

#include "devices/consolefont.h"
#include "devices/graphics.h"
#include "devices/machine.h"
#include "devices/png.h"
#include "devices/screenfile.h"

namespace dev {
namespace {

// The sixteen colours of the text screen (and of the adapters' defaults).
constexpr uint32_t kTextRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr uint32_t kEgaDefault[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

uint32_t Scale6(uint32_t v) { return (v & 63) * 255 / 63; }

bool InText(int row, int col) {
  return row >= 1 && row <= kTextRows && col >= 1 && col <= kTextCols;
}

// Text mode as attribute indices, 8x16 cells: 640x400.
void RenderTextIndices(std::vector<uint8_t>& out) {
  const RomFont& font = ConsoleFont(16);
  out.assign(640 * 400, 0);
  for (int r = 0; r < kTextRows; ++r) {
    for (int c = 0; c < kTextCols; ++c) {
      const TextCell& cell = M().text[r * kTextCols + c];
      uint8_t fg = cell.attr & 15, bg = (cell.attr >> 4) & 7;
      for (int line = 0; line < 16; ++line) {
        uint8_t bits = font.glyphs[cell.ch][line];
        uint8_t* p = &out[(r * 16 + line) * 640 + c * 8];
        for (int b = 0; b < 8; ++b) p[b] = (bits & (0x80 >> b)) ? fg : bg;
      }
    }
  }
}

}  // namespace

void SetScreenMode(int mode) {
  Machine& m = M();
  if (mode != 9 && mode != 12) mode = 0;
  m.mode = mode;
  m.width = 640;
  m.height = mode == 9 ? 350 : mode == 12 ? 480 : 400;
  for (auto& page : m.pages) page.clear();
  // Room for the largest mode at once: the text screen's page, made first
  // in every run, would otherwise be dropped for a larger one at the
  // chart's mode, fresh page by fresh page.
  m.pages[0].reserve(static_cast<size_t>(640) * 480);
  m.pages[0].assign(static_cast<size_t>(m.width) * m.height, 0);
  if (mode == 9) m.pages[1].assign(static_cast<size_t>(m.width) * m.height, 0);
  m.activePage = m.visualPage = 0;
  if (mode == 0) ClearTextScreen(0x07);
  ResetPalette();
  gfx::ResetViewport();
  m.gfx.lastX = m.width / 2;
  m.gfx.lastY = m.height / 2;
  m.mouse.xMin = 0;
  m.mouse.xMax = m.width - 1;
  m.mouse.yMin = 0;
  m.mouse.yMax = m.height - 1;
}

int ScreenMode() { return M().mode; }
int ScreenWidth() { return M().width; }
int ScreenHeight() { return M().height; }

void SetPaletteEntry(int attr, uint32_t value) {
  if (attr < 0 || attr > 15) return;
  M().palette[attr] = value;
}

void ResetPalette() {
  Machine& m = M();
  for (int i = 0; i < 16; ++i) {
    uint32_t rgb = kTextRgb[i];
    uint32_t r = ((rgb >> 16) & 255) * 63 / 255, g = ((rgb >> 8) & 255) * 63 / 255,
             b = (rgb & 255) * 63 / 255;
    m.palette[i] = m.mode == 9 ? kEgaDefault[i] : b * 65536 + g * 256 + r;
  }
}

uint32_t EgaColourRgb(int n) {
  // rgbRGB: bits 0-2 the two-thirds blue, green, red; bits 3-5 the one-third ones.
  auto comp = [n](int hi, int lo) { return ((n >> hi) & 1) * 0xAA + ((n >> lo) & 1) * 0x55; };
  return (comp(2, 5) << 16) | (comp(1, 4) << 8) | comp(0, 3);
}

uint32_t VgaValueRgb(uint32_t v) {
  return (Scale6(v) << 16) | (Scale6(v >> 8) << 8) | Scale6(v >> 16);
}

uint32_t AttributeRgb(int attr) {
  const Machine& m = M();
  attr &= 15;
  if (m.mode == 0) return kTextRgb[attr];
  return m.mode == 9 ? EgaColourRgb(static_cast<int>(m.palette[attr] & 63))
                     : VgaValueRgb(m.palette[attr]);
}

void SetActivePage(int page) {
  if (page >= 0 && page < 2 && !M().pages[page].empty()) M().activePage = page;
}
void SetVisualPage(int page) {
  if (page >= 0 && page < 2 && !M().pages[page].empty()) M().visualPage = page;
}

void ClearTextScreen(uint8_t attr) {
  for (auto& cell : M().text) cell = TextCell{' ', attr};
}

void PutTextCell(int row, int col, uint8_t ch, uint8_t attr) {
  if (!InText(row, col)) return;
  M().text[(row - 1) * kTextCols + col - 1] = TextCell{ch, attr};
}

uint8_t TextChar(int row, int col) {
  return InText(row, col) ? M().text[(row - 1) * kTextCols + col - 1].ch : 0;
}
uint8_t TextAttr(int row, int col) {
  return InText(row, col) ? M().text[(row - 1) * kTextCols + col - 1].attr : 0;
}

std::string TextRowUtf8(int row) {
  std::string out;
  for (int col = 1; col <= kTextCols; ++col) {
    char32_t u = Cp437ToUnicode(TextChar(row, col));
    if (u == 0) u = U' ';
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 63));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 63));
      out += static_cast<char>(0x80 | (u & 63));
    }
  }
  return out;
}

RgbImage RenderScreen() {
  const Machine& m = M();
  RgbImage img;
  img.width = m.width;
  img.height = m.height;
  uint32_t lut[16];
  for (int i = 0; i < 16; ++i) lut[i] = AttributeRgb(i);
  if (m.mode == 0) {
    std::vector<uint8_t> idx;
    RenderTextIndices(idx);
    img.pixels.resize(idx.size());
    std::transform(idx.begin(), idx.end(), img.pixels.begin(), [&](uint8_t a) { return lut[a]; });
    return img;
  }
  const std::vector<uint8_t>& page = m.pages[m.visualPage];
  img.pixels.resize(page.size());
  std::transform(page.begin(), page.end(), img.pixels.begin(),
                 [&](uint8_t a) { return lut[a & 15]; });
  return img;
}

bool WriteScreenPng(const std::string& path) {
  const Machine& m = M();
  uint32_t lut[16];
  for (int i = 0; i < 16; ++i) lut[i] = AttributeRgb(i);
  if (m.mode == 0) {
    std::vector<uint8_t> idx;
    RenderTextIndices(idx);
    return WriteAttributePng(path, m.width, m.height, idx.data(), lut);
  }
  return WriteAttributePng(path, m.width, m.height, m.pages[m.visualPage].data(), lut);
}

bool WriteScreenText(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line = TextRowUtf8(row) + "\n";
    std::fwrite(line.data(), 1, line.size(), f);
  }
  return std::fclose(f) == 0;
}

bool WriteScreenFile(const std::string& path) {
  const Machine& m = M();
  std::vector<uint8_t> pixels;
  if (m.mode == 0) {
    RenderTextIndices(pixels);
  } else {
    pixels = m.pages[m.visualPage];
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  ScreenFileHeader header{m.width, m.height, m.mode, {}};
  for (int i = 0; i < 16; ++i) header.palette[i] = AttributeRgb(i);
  const std::string head = EncodeScreenFileHeader(header);
  bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
            std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace dev
