// Reading a file by its host path, for what is read below or beside the DOS
// names: the headless script and the screen-dump program's files. The same
// rule as the file services: only a regular file is read, and no further
// than its format holds. Header-only, so that a kit tool uses it without
// linking the emulated PC.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return HostRead::kNotRegular;
  }
  HostRead outcome = HostRead::kRead;
  // Read in place, with room for the length the file states and one byte
  // more, so a file of megabytes is neither copied nor moved as it grows;
  // one that grows while read is read on, in steps.
  std::size_t room = std::min(limit, static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + 1);
  std::size_t got = 0;
  while (got < limit) {
    if (got == room) room = std::min(limit, room + 65536);
    text.resize(room);
    const ssize_t n = ::read(fd, text.data() + got, room - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      outcome = HostRead::kReadFault;
    }
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  ::close(fd);
  return outcome;
}

// The hidden names (a dot first) in the folder at hostFolder ("" the
// working directory) that isOurs accepts, in directory order.
inline std::vector<std::string> HiddenNames(const std::string& hostFolder,
                                            const std::function<bool(std::string_view)>& isOurs) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(hostFolder.empty() ? "." : hostFolder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] == '.' && isOurs(e->d_name)) names.emplace_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

// Unlinks those of names in the folder that are regular files where they
// stand (a link, folder or anything else stays, and nothing is followed).
// Returns how many went.
inline int RemoveRegularFiles(const std::string& hostFolder,
                              const std::vector<std::string>& names) {
  if (names.empty()) return 0;
  const int dir =
      ::open(hostFolder.empty() ? "." : hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  int removed = 0;
  for (const std::string& name : names) {
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        ::unlinkat(dir, name.c_str(), 0) == 0)
      ++removed;
  }
  ::close(dir);
  return removed;
}

// Removes from the folder at hostFolder ("" the working directory) the
// regular files with hidden names (a dot first) that isOurs accepts: the
// temporary files a run
// killed half way left behind. A link, folder or anything else of such a
// name stays, and nothing is followed: each entry is looked at where it
// stands and unlinked by its name in the folder opened. Returns how many
// went. Each program passes its own name pattern only.
inline int RemoveStaleTemporaries(const std::string& hostFolder,
                                  const std::function<bool(std::string_view)>& isOurs) {
  return RemoveRegularFiles(hostFolder, HiddenNames(hostFolder, isOurs));
}

}  // namespace dev
