#include "kit/gdump/screen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "devices/screenfile.h"

namespace gdump {
namespace {

constexpr size_t kHeaderSize = dev::kScreenFileHeaderBytes;

}  // namespace

bool ParseScreen(const std::string& bytes, Screen& out, std::string& error) {
  dev::ScreenFileHeader header;
  if (!dev::DecodeScreenFileHeader(bytes, header, error)) return false;
  Screen s;
  s.width = header.width;
  s.height = header.height;
  s.mode = header.mode;
  s.palette = header.palette;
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
  const size_t limit =
      kHeaderSize + static_cast<size_t>(dev::kScreenFileMaxSide) * dev::kScreenFileMaxSide + 1;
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
