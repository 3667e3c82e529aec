#include "kit/gdump/screen.h"

#include <cstring>

#include "devices/hostfile.h"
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
  // At most one byte more than the largest screen: enough to tell "too long".
  const size_t limit =
      kHeaderSize + static_cast<size_t>(dev::kScreenFileMaxSide) * dev::kScreenFileMaxSide + 1;
  std::string bytes;
  int err = 0;
  switch (dev::ReadHostFile(path, limit, bytes, err)) {
    case dev::HostRead::kRead: return ParseScreen(bytes, out, error);
    case dev::HostRead::kCannotOpen:
      error = "cannot open the screen file: " + std::string(std::strerror(err));
      return false;
    case dev::HostRead::kNotRegular: error = "the screen file is not a regular file"; return false;
    case dev::HostRead::kReadFault: error = "cannot read the screen file"; return false;
  }
  return false;
}

}  // namespace gdump
