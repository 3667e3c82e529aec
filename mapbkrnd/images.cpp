#include "mapbkrnd/images.h"

#if defined(__SSE2__)
#include <emmintrin.h>  // part of every x86-64
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "devices/files.h"
#include "devices/machine.h"
#include "devices/numeric.h"

namespace {

struct PlaneFile {
  const char* name;
  int plane;
};
// The order the files are written and read in.
constexpr std::array<PlaneFile, 4> kPlaneFiles{
    {{"red", 2}, {"blue", 0}, {"green", 1}, {"bright", 3}}};

// The active page, or nothing when the mode has no full page to offer.
struct Page {
  uint8_t* pixels = nullptr;
  std::size_t width = 0, height = 0;
};

Page ActivePage() {
  dev::Machine& m = dev::M();
  Page p;
  if (m.width <= 0 || m.height <= 0) return p;
  if (m.activePage < 0 || m.activePage >= static_cast<int>(m.pages.size())) return p;
  auto& page = m.pages[m.activePage];
  const std::size_t w = static_cast<std::size_t>(m.width), h = static_cast<std::size_t>(m.height);
  if (page.size() < w * h) return p;
  p.pixels = page.data();
  p.width = w;
  p.height = h;
  return p;
}

}  // namespace

std::size_t PlaneBytes(int layout) {
  if (layout == kEgaPlaneLayout) return kEgaPlaneBytes;
  if (layout == kVgaPlaneLayout) return kVgaPlaneBytes;
  return 0;
}

namespace {

// Eight pixels at a time: a plane byte spread to eight bytes of 0x00 or
// 0xFF (leftmost pixel in the lowest byte), and eight 0/1 bytes gathered
// back into a plane byte.
static_assert(std::endian::native == std::endian::little, "eight pixels read as one word");
const std::array<uint64_t, 256>& SpreadBits() {
  static const std::array<uint64_t, 256> table = [] {
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k)
        if (b & (0x80 >> k)) t[static_cast<size_t>(b)] |= uint64_t{0xFF} << (8 * k);
    return t;
  }();
  return table;
}

uint8_t GatherBits(uint64_t lanes) {
  return static_cast<uint8_t>((lanes * 0x8040201008040201ULL) >> 56);
}

}  // namespace

void PlaneToBuffer(std::span<uint8_t> buffer, int plane, int layout) {
  if (plane < 0 || plane > 3) return;
  const std::size_t n = std::min(buffer.size(), PlaneBytes(layout));
  const Page page = ActivePage();
  for (std::size_t row = 0; row * kPlaneBytesPerRow < n; ++row) {
    const std::size_t first = row * kPlaneBytesPerRow;
    const std::size_t last = std::min(n, first + kPlaneBytesPerRow);
    const uint8_t* src =
        page.pixels && row < page.height ? page.pixels + row * page.width : nullptr;
    std::size_t i = first;
#if defined(__SSE2__)
    // Sixteen pixels at once: each eight in the other order (words swapped,
    // then the bytes of each word), the plane's bit of each to the top of
    // its byte, and the tops gathered: the first pixel in the top bit.
    for (; src && i + 2 <= last && (i - first) * 8 + 16 <= page.width; i += 2) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + (i - first) * 8));
      v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
      v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
      const uint16_t two = static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 7 - plane)));
      std::memcpy(&buffer[i], &two, 2);
    }
#endif
    for (; i < last; ++i) {
      const std::size_t x0 = (i - first) * 8;
      uint8_t byte = 0;
      if (src) {
        if (x0 + 8 <= page.width) {
          uint64_t lanes;
          std::memcpy(&lanes, src + x0, 8);
          byte = GatherBits((lanes >> plane) & 0x0101010101010101ULL);
        } else {
          for (std::size_t k = 0; k < 8 && x0 + k < page.width; ++k)
            if ((src[x0 + k] >> plane) & 1) byte |= static_cast<uint8_t>(0x80 >> k);
        }
      }
      buffer[i] = byte;
    }
  }
}

void BufferToPlane(std::span<const uint8_t> buffer, int plane, int layout) {
  if (plane < 0 || plane > 3) return;
  const Page page = ActivePage();
  if (!page.pixels) return;
  const std::size_t n =
      std::min({buffer.size(), PlaneBytes(layout), page.height * kPlaneBytesPerRow});
  const uint8_t mask = static_cast<uint8_t>(1 << plane);
  const uint64_t masks = 0x0101010101010101ULL * mask;
  const std::array<uint64_t, 256>& spread = SpreadBits();
#if defined(__SSE2__)
  // Each pixel's bit of the plane byte, first pixel first, twice over.
  const __m128i bits = _mm_set_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m128i planeMask = _mm_set1_epi8(static_cast<char>(mask));
#endif
  for (std::size_t row = 0; row * kPlaneBytesPerRow < n; ++row) {
    const std::size_t first = row * kPlaneBytesPerRow;
    const std::size_t last = std::min(n, first + kPlaneBytesPerRow);
    uint8_t* dst = page.pixels + row * page.width;
    std::size_t i = first;
#if defined(__SSE2__)
    // Two plane bytes spread to sixteen pixels: each byte repeated eight
    // times, and each pixel set where its own bit is.
    for (; i + 2 <= last && (i - first) * 8 + 16 <= page.width; i += 2) {
      __m128i b = _mm_cvtsi32_si128(buffer[i] | buffer[i + 1] << 8);
      b = _mm_unpacklo_epi8(b, b);
      b = _mm_unpacklo_epi16(b, b);
      b = _mm_unpacklo_epi32(b, b);
      const __m128i set = _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(b, bits), bits), planeMask);
      __m128i* at = reinterpret_cast<__m128i*>(dst + (i - first) * 8);
      _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(planeMask, _mm_loadu_si128(at)), set));
    }
#endif
    for (; i < last; ++i) {
      const std::size_t x0 = (i - first) * 8;
      const uint8_t byte = buffer[i];
      if (x0 + 8 <= page.width) {
        uint64_t lanes;
        std::memcpy(&lanes, dst + x0, 8);
        lanes = (lanes & ~masks) | (spread[byte] & masks);
        std::memcpy(dst + x0, &lanes, 8);
        continue;
      }
      for (std::size_t k = 0; k < 8 && x0 + k < page.width; ++k) {
        uint8_t& p = dst[x0 + k];
        p = (byte & (0x80 >> k)) ? static_cast<uint8_t>(p | mask) : static_cast<uint8_t>(p & ~mask);
      }
    }
  }
}

std::array<std::string, 4> ScreenPlanes(bool isVga) {
  const int layout = isVga ? kVgaPlaneLayout : kEgaPlaneLayout;
  std::array<std::string, 4> planes;
  for (size_t k = 0; k < kPlaneFiles.size(); ++k) {
    planes[k].resize(PlaneBytes(layout));
    PlaneToBuffer(
        std::span<uint8_t>(reinterpret_cast<uint8_t*>(planes[k].data()), planes[k].size()),
        kPlaneFiles[k].plane, layout);
  }
  return planes;
}

bool RestoreScreenPlanes(const std::array<std::string, 4>& planes, bool isVga) {
  const int layout = isVga ? kVgaPlaneLayout : kEgaPlaneLayout;
  for (const std::string& p : planes)
    if (p.size() != PlaneBytes(layout)) return false;
  for (size_t k = 0; k < kPlaneFiles.size(); ++k)
    BufferToPlane(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(planes[k].data()),
                                           planes[k].size()),
                  kPlaneFiles[k].plane, layout);
  return true;
}

// Each plane file new beside its name and renamed into place (a link of
// that name is replaced, and a failed write leaves no half image behind),
// or written over the old one where it stands for kRewrite.
std::vector<std::string> WritePlaneFiles(const std::string& prefix, const std::string& suffix,
                                         const std::array<std::string, 4>& planes, ImageWrite how) {
  std::vector<std::string> written;
  for (size_t k = 0; k < kPlaneFiles.size(); ++k) {
    const std::string name = prefix + kPlaneFiles[k].name + suffix;
    const int16_t error = how == ImageWrite::kRewrite
                              ? dev::RewriteFile(name, planes[k])
                              : dev::ReplaceFile(name, planes[k], dev::FileSync::kUnsynced);
    if (error == dev::kDosOk) written.push_back(name);
  }
  return written;
}

std::vector<std::string> SaveScreenImage(const std::string& prefix, const std::string& suffix,
                                         bool isVga, ImageWrite how) {
  return WritePlaneFiles(prefix, suffix, ScreenPlanes(isVga), how);
}

int LoadScreenImage(const std::string& prefix, const std::string& suffix, bool isVga) {
  const int layout = isVga ? kVgaPlaneLayout : kEgaPlaneLayout;
  std::vector<uint8_t> buffer(PlaneBytes(layout));
  const int32_t half = static_cast<int32_t>(buffer.size() / 2);
  int whole = 0;
  for (const PlaneFile& f : kPlaneFiles) {
    // Whatever a file does not supply stays 0 in the plane.
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    int16_t handle = 0, error = 0;
    dev::FileOpen(prefix + f.name + suffix, 0, 0, handle, error);
    if (error == 0) {
      int32_t first = 0, second = 0;
      dev::FileSeekRecord(handle, 2, 1);
      dev::FileRead(handle, buffer.data(), half, first, error);
      dev::FileSeekRecord(handle, 2, static_cast<uint16_t>(half / 2 + 1));
      dev::FileRead(handle, buffer.data() + half, half, second, error);
      dev::FileClose(handle);
      if (first == half && second == half) ++whole;
    }
    BufferToPlane(buffer, f.plane, layout);
  }
  return whole;
}

std::vector<std::string> StashScreen(ImageOp op, int page, const std::string& suffix, bool isVga) {
  if (!isVga) {
    gfx::PageCopy(static_cast<int>(op), page);
    return {};
  }
  if (op == ImageOp::kSave) return SaveScreenImage("", suffix, true);
  if (op == ImageOp::kRestore) LoadScreenImage("", suffix, true);
  return {};
}

void SaveRestoreRect(SavedRect& saved, const ChartState& chart, const ScreenLayout& layout,
                     float north, float south, float west, float east, ImageOp op, int page,
                     bool isVga) {
  if (!isVga) {
    gfx::PageCopy(static_cast<int>(op), page);
    return;
  }
  if (op == ImageOp::kSave) {
    // Far-off corners are held near the screen so the sums below stay small.
    auto pixel = [](double v) { return std::clamp(num::RoundEven(v), -100000, 100000); };
    const int x1 = pixel(gfx::ViewColumn(west)), x2 = pixel(gfx::ViewColumn(east));
    const int y1 = pixel(gfx::ViewRow(north)), y2 = pixel(gfx::ViewRow(south));
    gfx::ResetWindow();
    const int left = layout.chartLeft + std::min(x1, x2), top = layout.chartTop + std::min(y1, y2);
    const int right = layout.chartLeft + std::max(x1, x2);
    const int bottom = layout.chartTop + std::max(y1, y2);
    saved.image = gfx::GetImage(left, top, right, bottom);
    // The copy is cut to the screen; it goes back where its first pixel was.
    saved.x = std::max(left, 0);
    saved.y = std::max(top, 0);
    saved.held = saved.image.width > 0;
  } else if (op == ImageOp::kRestore) {
    gfx::ResetViewport();
    if (saved.held) gfx::PutImage(saved.x, saved.y, saved.image, gfx::PutMode::Pset);
  } else if (op == ImageOp::kRelease) {
    saved = SavedRect{};
  }
  if (chart.westMin != 0 && chart.eastMin != 0) SetChartWindow(chart, layout);
}
