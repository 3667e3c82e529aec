#include "kit/gdump/screen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
  // A regular file only: a pipe or device in its place is refused at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the screen file: " + std::string(std::strerror(errno));
    return false;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "the screen file is not a regular file";
    return false;
  }
  // Read at most one byte more than the largest screen: enough to tell "too long".
  const size_t limit =
      kHeaderSize + static_cast<size_t>(dev::kScreenFileMaxSide) * dev::kScreenFileMaxSide + 1;
  std::string bytes;
  char buf[65536];
  bool failed = false;
  while (bytes.size() < limit) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (failed) {
    error = "cannot read the screen file";
    return false;
  }
  return ParseScreen(bytes, out, error);
}

}  // namespace gdump
