// Reading a file by its host path, for what is read below or beside the DOS
// names: the headless script and the screen-dump program's files. The same
// rule as the file services: only a regular file is read, and no further
// than its format holds. Header-only, so that a kit tool uses it without
// linking the emulated PC.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>

namespace dev {

enum class HostRead { kRead, kCannotOpen, kNotRegular, kReadFault };

// At most limit bytes of the file at path into text. A folder, pipe or
// device in its place is refused at once (kNotRegular): it is opened without
// waiting and never read. error: the errno of a failed open or read. After
// a read fault, text holds what was read before it.
inline HostRead ReadHostFile(const std::string& path, std::size_t limit, std::string& text,
                             int& error) {
  text.clear();
  error = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return HostRead::kCannotOpen;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return HostRead::kNotRegular;
  }
  HostRead outcome = HostRead::kRead;
  char buf[65536];
  while (text.size() < limit) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      outcome = HostRead::kReadFault;
    }
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return outcome;
}

}  // namespace dev
