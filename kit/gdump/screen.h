// The screen handed over by the command interpreter in the file WT_SCREEN
// names, in the form of devices/screenfile.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gdump {

struct Screen {
  int width = 0, height = 0, mode = 0;
  std::array<uint32_t, 16> palette{};  // 0xRRGGBB
  std::vector<uint8_t> pixels;         // attributes 0-15
  uint32_t Rgb(int x, int y) const {
    return palette[pixels[static_cast<size_t>(y) * width + x] & 15];
  }
};

// False, with a one-line reason, for a wrong magic, a short file, sizes out
// of range or bytes left over.
bool ParseScreen(const std::string& bytes, Screen& out, std::string& error);
bool ReadScreenFile(const std::string& path, Screen& out, std::string& error);

}  // namespace gdump
