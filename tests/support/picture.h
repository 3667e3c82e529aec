// Snapshot pictures as the headless backend writes them (PNG).
#pragma once

#include <png.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

// A snapshot PNG as 0xRRGGBB pixels.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// Pixels that differ between two pictures in the rectangle (x1, y1)-(x2,
// y2), corners included, as far as both pictures reach; the whole of them
// when no rectangle is given.
inline int DifferentPixels(const Picture& a, const Picture& b, int x1 = 0, int y1 = 0,
                           int x2 = INT_MAX, int y2 = INT_MAX) {
  x2 = std::min({x2, a.width - 1, b.width - 1});
  y2 = std::min({y2, a.height - 1, b.height - 1});
  int n = 0;
  for (int y = std::max(y1, 0); y <= y2; ++y)
    for (int x = std::max(x1, 0); x <= x2; ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

inline bool ReadPicture(const std::string& path, Picture& pic) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> buf(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) return false;
  pic.width = static_cast<int>(image.width);
  pic.height = static_cast<int>(image.height);
  pic.rgb.resize(static_cast<size_t>(pic.width) * pic.height);
  for (size_t i = 0; i < pic.rgb.size(); ++i)
    pic.rgb[i] = (buf[3 * i] << 16) | (buf[3 * i + 1] << 8) | buf[3 * i + 2];
  return true;
}
