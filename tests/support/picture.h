// Snapshot pictures as the headless backend writes them (PNG).
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

// A snapshot PNG as 0xRRGGBB pixels.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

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
