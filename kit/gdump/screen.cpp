#include "kit/gdump/screen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gdump {
namespace {

constexpr char kMagic[] = "WTSCREEN1\n";
constexpr size_t kMagicSize = sizeof kMagic - 1;
constexpr size_t kHeaderSize = kMagicSize + 3 * 2 + 16 * 3;

int Get16(const std::string& b, size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

}  // namespace

bool ParseScreen(const std::string& bytes, Screen& out, std::string& error) {
  size_t head = bytes.size() < kMagicSize ? bytes.size() : kMagicSize;
  if (bytes.compare(0, head, kMagic, head) != 0) {
    error = "not a screen file";
    return false;
  }
  if (bytes.size() < kHeaderSize) {
    error = "screen file is truncated";
    return false;
  }
  Screen s;
  s.width = Get16(bytes, kMagicSize);
  s.height = Get16(bytes, kMagicSize + 2);
  s.mode = Get16(bytes, kMagicSize + 4);
  if (s.width < 1 || s.height < 1 || s.width > kMaxScreenSide || s.height > kMaxScreenSide) {
    error = "screen size " + std::to_string(s.width) + "x" + std::to_string(s.height) +
            " out of range";
    return false;
  }
  for (int i = 0; i < 16; ++i) {
    size_t at = kMagicSize + 6 + 3 * i;
    auto c = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + k])); };
    s.palette[i] = c(0) << 16 | c(1) << 8 | c(2);
  }
  size_t count = static_cast<size_t>(s.width) * s.height;
  if (bytes.size() < kHeaderSize + count) {
    error = "screen file is truncated";
    return false;
  }
  if (bytes.size() > kHeaderSize + count) {
    error = "screen file is longer than its size";
    return false;
  }
  s.pixels.assign(bytes.begin() + kHeaderSize, bytes.end());
  out = std::move(s);
  return true;
}

bool ReadScreenFile(const std::string& path, Screen& out, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open the screen file: " + std::string(std::strerror(errno));
    return false;
  }
  // Read at most one byte more than the largest screen: enough to tell "too long".
  const size_t limit = kHeaderSize + static_cast<size_t>(kMaxScreenSide) * kMaxScreenSide + 1;
  std::string bytes;
  char buf[65536];
  size_t n = 0;
  while (bytes.size() < limit && (n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) {
    error = "cannot read the screen file";
    return false;
  }
  return ParseScreen(bytes, out, error);
}

}  // namespace gdump
