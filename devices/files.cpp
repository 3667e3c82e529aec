// DOS file services on the host file system.
//
// A DOS name goes through three steps: it is cut at a zero byte and at 79
// characters, its start picks a base folder (the working directory, the
// drive root WT_DRIVE for "\...", the drive folder for "A:..."), and each
// component is then looked up in its folder without regard to case. Both
// "\" and "/" separate components, as they do for the DOS file calls.
//
// Host errors become DOS codes (FromErrno below). Host failures that have no
// DOS counterpart take the device-error codes: a drive folder that does not
// exist is a drive that is not ready (21), a read-only file system is a
// write-protected disk (19), an I/O error a read fault (30), a write fault
// (29) or a general failure (31).
//
// Handles are slots of the machine's table; 0-4 belong to the standard
// devices and are never handed out, so using them here is an invalid handle (6).
#include "devices/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "devices/hostfile.h"
#include "devices/machine.h"
#include "strutil/strutil.h"

namespace dev {
namespace {

constexpr size_t kMaxNameChars = 79;

enum class Op { Open, Read, Write };

int16_t FromErrno(int err, Op op = Op::Open) {
  switch (err) {
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kDosPathNotFound;
    case EMFILE:
    case ENFILE: return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST: return kDosAccessDenied;
    // A handle of ours whose host file was opened without this direction.
    case EBADF: return kDosAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDosDiskFull;
    case EROFS: return kDosWriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kDosNotReady;
    case ESPIPE: return kDosSeekError;
    case EBUSY:
    case ETXTBSY: return kDosSharingViolation;
    case EAGAIN: return kDosLockViolation;
    case EIO:
      return op == Op::Read ? kDosReadFault : op == Op::Write ? kDosWriteFault : kDosGeneralFailure;
    default: return kDosGeneralFailure;
  }
}

std::array<int, kFileHandleCount>& Fds() { return M().fileHandles; }

int FdOf(int16_t handle) {
  if (handle < kFirstFileHandle || handle >= kFileHandleCount) return -1;
  return Fds()[handle];
}

using str::UpperChar;

std::string UpperName(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = UpperChar(c);
  return u;
}

// Case-insensitive order, the spelling breaking ties.
bool NameLess(const std::string& a, const std::string& b) {
  std::string ua = UpperName(a), ub = UpperName(b);
  return ua != ub ? ua < ub : a < b;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;  // the working directory
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string FolderForListing(const std::string& folder) { return folder.empty() ? "." : folder; }

bool StatOf(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

bool IsFolder(const std::string& path) {
  struct stat st {};
  return StatOf(path, st) && S_ISDIR(st.st_mode);
}

// ---- folder listings -------------------------------------------------------
//
// A folder is read once and its listing kept while the folder's stamp
// (device, inode, modification and change times) stays the same, so a
// lookup in a weather folder of thousands of files costs one stat, not a
// read and sort of the whole folder. A listing is only kept when it was
// taken long enough after the folder last changed that any later change is
// bound to carry a later time (whole-second times stand for a coarse file
// system such as FAT's two seconds); a folder changed a moment ago is read
// again each time, as before. The program's own writes drop the listing.

// What tells a folder and its last change: the same folder with the
// same times has the same entries.
struct FolderStamp {
  uint64_t device = 0, inode = 0;
  int64_t modifiedNs = 0, changedNs = 0;
  bool operator==(const FolderStamp&) const = default;
};

int64_t Nanoseconds(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FolderStamp StampOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

struct FolderListing {
  FolderStamp stamp;
  bool settled = false;
  std::vector<std::string> names;  // directory order
  // Upper-case name to the first entry of that name, and whether another
  // entry has it too; made on the first lookup that needs it.
  std::unordered_map<std::string, std::pair<uint32_t, bool>> byUpper;
  bool mapped = false;
};

std::unordered_map<std::string, FolderListing>& Listings() {
  static std::unordered_map<std::string, FolderListing> listings;
  return listings;
}

constexpr int64_t kFineTimeMarginNs = 10'000'000;
constexpr int64_t kCoarseTimeMarginNs = 2'000'000'000;

// The kept listing of a folder when it still stands for the folder; null
// when there is none.
FolderListing* KeptListing(const std::string& key, const struct stat& st) {
  auto found = Listings().find(key);
  if (found != Listings().end() && found->second.settled && found->second.stamp == StampOf(st))
    return &found->second;
  return nullptr;
}

// The listing of a folder (host path, empty = the working directory);
// null when it cannot be read.
FolderListing* ListingOf(const std::string& folder) {
  const std::string key = FolderForListing(folder);
  struct stat st {};
  if (!StatOf(key, st) || !S_ISDIR(st.st_mode)) {
    Listings().erase(key);
    return nullptr;
  }
  if (FolderListing* kept = KeptListing(key, st)) return kept;
  // The clock is read after the stat and before the read: a change after it
  // carries a time no earlier than now.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  DIR* d = ::opendir(key.c_str());
  if (!d) {
    Listings().erase(key);
    return nullptr;
  }
  FolderListing l;
  l.stamp = StampOf(st);
  const bool coarse = st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
  l.settled = Nanoseconds(now) - std::max(l.stamp.modifiedNs, l.stamp.changedNs) >=
              (coarse ? kCoarseTimeMarginNs : kFineTimeMarginNs);
  while (dirent* e = ::readdir(d)) {
    const char* n = e->d_name;
    if (std::strcmp(n, ".") != 0 && std::strcmp(n, "..") != 0) l.names.emplace_back(n);
  }
  ::closedir(d);
  return &(Listings()[key] = std::move(l));
}

// The hidden names (a dot first) in a folder (as FolderOf names it, ""
// the working directory): from its kept listing while that still stands
// for it, else read now.
std::vector<std::string> HiddenNamesOf(const std::string& folder) {
  const std::string key = FolderForListing(folder);
  struct stat st {};
  if (StatOf(key, st) && S_ISDIR(st.st_mode))
    if (const FolderListing* kept = KeptListing(key, st)) {
      std::vector<std::string> names;
      for (const std::string& n : kept->names)
        if (n[0] == '.') names.push_back(n);
      return names;
    }
  return HiddenNames(folder, [](std::string_view) { return true; });
}

// The folder of a host path, as the listings name it.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
}

// A write of ours into a folder: its listing is read again next time.
void ForgetListing(const std::string& path) { Listings().erase(FolderForListing(FolderOf(path))); }

// The spelling of `name` in `folder`: the exact one when it exists (and is
// a folder when one is wanted), else the first match without regard to case
// in name order. Empty when there is none.
std::string FindComponent(const std::string& folder, const std::string& name, bool wantFolder) {
  auto fits = [&](const std::string& spelled) {
    struct stat st {};
    if (!StatOf(Join(folder, spelled), st)) return false;
    return !wantFolder || S_ISDIR(st.st_mode);
  };
  if (name == "." || name == "..") return fits(name) ? name : std::string();
  if (fits(name)) return name;
  FolderListing* listing = ListingOf(folder);
  if (!listing) return {};
  if (!listing->mapped) {
    listing->byUpper.reserve(listing->names.size());
    for (uint32_t k = 0; k < listing->names.size(); ++k) {
      auto [at, fresh] = listing->byUpper.try_emplace(UpperName(listing->names[k]), k, false);
      if (!fresh) at->second.second = true;
    }
    listing->mapped = true;
  }
  const std::string upper = UpperName(name);
  auto found = listing->byUpper.find(upper);
  if (found == listing->byUpper.end()) return {};
  std::vector<std::string> spellings = {listing->names[found->second.first]};
  if (found->second.second) {  // several spellings of the name: all of them, in name order
    spellings.clear();
    for (const std::string& n : listing->names)
      if (n.size() == upper.size() && UpperName(n) == upper) spellings.push_back(n);
    std::sort(spellings.begin(), spellings.end(), NameLess);
  }
  for (const std::string& spelled : spellings)
    if (fits(spelled)) return spelled;
  return {};
}

std::string DriveRoot() {
  const char* r = std::getenv("WT_DRIVE");
  return r && *r ? r : "/";
}

// A DOS name split into its base folder and its components.
struct DosName {
  std::string base;  // host folder; empty = working directory
  std::vector<std::string> parts;
  int16_t error = 0;  // 0, or kDosFileNotFound / kDosNotReady when there is no name or drive
};

DosName Split(const std::string& raw) {
  DosName n;
  std::string name = raw.substr(0, raw.find('\0'));
  if (name.size() > kMaxNameChars) name.resize(kMaxNameChars);
  if (name.empty()) {
    n.error = kDosFileNotFound;
    return n;
  }
  size_t pos = 0;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    char letter = UpperChar(name[0]);
    std::string var = std::string("WT_DRIVE_") + letter;
    if (const char* d = std::getenv(var.c_str()); d && *d) {
      n.base = d;
    } else {
      std::string root = DriveRoot();
      std::string folder = FindComponent(root, std::string(1, letter), true);
      n.base = folder.empty() ? std::string() : Join(root, folder);
    }
    // A drive whose folder is missing is a drive without a disk.
    if (n.base.empty() || !IsFolder(n.base)) {
      n.error = kDosNotReady;
      return n;
    }
    pos = 2;  // "A:X" and "A:\X" both start at the drive folder
  } else if (IsSeparator(name[0])) {
    n.base = DriveRoot();
    if (!IsFolder(n.base)) {
      n.error = kDosNotReady;
      return n;
    }
  }
  std::string part;
  for (size_t i = pos; i <= name.size(); ++i) {
    if (i == name.size() || IsSeparator(name[i])) {
      if (!part.empty() && part != ".") n.parts.push_back(part);
      part.clear();
    } else {
      part += name[i];
    }
  }
  return n;
}

// Host path of a DOS name, the last component as found or as given.
// error: 0, or the DOS code why there is none (3 for a missing folder).
// With lastIsFolder the last component must be a folder too.
std::string Resolve(const std::string& dosName, int16_t& error, bool lastIsFolder = false) {
  DosName n = Split(dosName);
  error = n.error;
  if (error) return {};
  std::string path = n.base;
  for (size_t i = 0; i < n.parts.size(); ++i) {
    bool last = i + 1 == n.parts.size();
    std::string found = FindComponent(path, n.parts[i], !last || lastIsFolder);
    if (found.empty() && (!last || lastIsFolder)) {
      error = kDosPathNotFound;
      return {};
    }
    path = Join(path, found.empty() ? n.parts[i] : found);
  }
  if (path.empty()) path = ".";  // a name that stands for the working directory
  return path;
}

int16_t FreeSlot() {
  for (int h = kFirstFileHandle; h < kFileHandleCount; ++h)
    if (Fds()[h] < 0) return static_cast<int16_t>(h);
  return 0;
}

// Opens a resolved host path into a new handle. Only regular files are
// files: a folder, pipe, socket or device in its place is refused (opened
// without waiting, so a pipe cannot hang a program, and never read, so a
// device such as /dev/zero cannot fill the memory).
void OpenHost(const std::string& path, int flags, mode_t mode, int16_t& handle, int16_t& error) {
  handle = 0;
  int16_t slot = FreeSlot();
  if (slot == 0) {
    error = kDosTooManyOpenFiles;
    return;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = FromErrno(errno);
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = kDosAccessDenied;
    return;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  Fds()[slot] = fd;
  handle = slot;
  error = 0;
}

// Writes all of `count` bytes; returns the number written, error 8 when
// short, the DOS code when nothing could be written.
int32_t WriteAll(int fd, const char* p, int32_t count, int16_t& error) {
  int32_t done = 0;
  error = 0;
  while (done < count) {
    ssize_t n = ::write(fd, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = n < 0 ? errno : ENOSPC;
      const bool full = done > 0 || err == ENOSPC || err == EDQUOT || err == EFBIG;
      error = full ? static_cast<int16_t>(kDosDiskFull) : FromErrno(err, Op::Write);
      break;
    }
    done += static_cast<int32_t>(n);
  }
  return done;
}

// The DOS base name and extension of a component: split at the last dot.
void SplitExtension(const std::string& s, std::string& base, std::string& ext) {
  size_t dot = s.rfind('.');
  if (dot == std::string::npos) {
    base = s;
    ext.clear();
  } else {
    base = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
}

// One part (name or extension) as DOS compares it: position by position,
// the name padded with blanks; "?" takes any character or a blank, and "*"
// makes every later position a "?". "AB?" thus matches "AB" and "ABC".
bool PartMatch(const std::string& pattern, const std::string& name) {
  size_t n = std::max(pattern.size(), name.size());
  for (size_t i = 0; i < n; ++i) {
    char p = i < pattern.size() ? pattern[i] : ' ';
    if (p == '*') return true;
    if (p == '?') continue;
    char c = i < name.size() ? name[i] : ' ';
    if (UpperChar(p) != UpperChar(c)) return false;
  }
  return true;
}

}  // namespace

int16_t FileExists(const std::string& name) {
  int16_t error = 0;
  std::string path = Resolve(name, error);
  if (error) return 0;
  int16_t handle = 0;
  OpenHost(path, O_RDONLY, 0, handle, error);
  if (error) return 0;
  FileClose(handle);
  return -1;
}

void FileOpen(const std::string& name, int access, int /*sharing*/, int16_t& handle,
              int16_t& error) {
  handle = 0;
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  if (access < 0 || access > 2) {
    error = kDosInvalidAccess;
    return;
  }
  std::string path = Resolve(name, error);
  if (error) return;
  OpenHost(path, kFlags[access], 0, handle, error);
}

void FileCreate(const std::string& name, int attributes, int16_t& handle, int16_t& error) {
  handle = 0;
  // Volume labels and folders cannot be created as files.
  if (attributes & 0x18) {
    error = kDosAccessDenied;
    return;
  }
  std::string path = Resolve(name, error);
  if (error) return;
  // The read-only attribute lands on the file; the new handle still writes.
  mode_t mode = (attributes & 1) ? 0444 : 0666;
  ForgetListing(path);
  OpenHost(path, O_RDWR | O_CREAT | O_TRUNC, mode, handle, error);
}

void FileRead(int16_t handle, void* buffer, int32_t count, int32_t& bytesRead, int16_t& error) {
  bytesRead = 0;
  int fd = FdOf(handle);
  if (fd < 0) {
    error = kDosInvalidHandle;
    return;
  }
  if (count <= 0) {
    error = 0;
    return;
  }
  if (!buffer) {
    error = kDosBadBuffer;
    return;
  }
  char* p = static_cast<char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (done == 0) {
        error = FromErrno(errno, Op::Read);
        return;
      }
      break;
    }
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  bytesRead = done;
  error = done < count ? kDosShortRead : kDosOk;
}

void FileWrite(int16_t handle, const void* buffer, int32_t count, int32_t& bytesWritten,
               int16_t& error) {
  bytesWritten = 0;
  int fd = FdOf(handle);
  if (fd < 0) {
    error = kDosInvalidHandle;
    return;
  }
  if (count <= 0) {
    error = 0;
    return;
  }
  if (!buffer) {
    error = kDosBadBuffer;
    return;
  }
  bytesWritten = WriteAll(fd, static_cast<const char*>(buffer), count, error);
}

void FileClose(int16_t handle) {
  int fd = FdOf(handle);
  if (fd < 0) return;
  ::close(fd);
  Fds()[handle] = -1;
}

void FileSeek(int16_t handle, int32_t position) {
  int fd = FdOf(handle);
  if (fd < 0) return;
  // The offset is the 32-bit register pair DOS takes: position 0 wraps to
  // the far end, where reads find nothing.
  uint32_t offset = static_cast<uint32_t>(static_cast<int64_t>(position) - 1);
  ::lseek(fd, static_cast<off_t>(offset), SEEK_SET);
}

void FileSeekRecord(int16_t handle, uint16_t recordLength, uint16_t recordNumber) {
  int fd = FdOf(handle);
  if (fd < 0) return;
  // Record number - 1 in 16 bits (record 0 wraps to 65535), times the length.
  uint32_t offset = static_cast<uint32_t>(static_cast<uint16_t>(recordNumber - 1)) * recordLength;
  ::lseek(fd, static_cast<off_t>(offset), SEEK_SET);
}

std::string HostPath(const std::string& dosName) {
  int16_t error = 0;
  std::string path = Resolve(dosName, error);
  return error ? std::string() : path;
}

// "*" alone is "*." as in DOS: names without an extension; "*.*" is all.
bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (pattern.empty() || name.empty()) return false;
  std::string pb, pe, nb, ne;
  SplitExtension(pattern, pb, pe);
  SplitExtension(name, nb, ne);
  return PartMatch(pb, nb) && PartMatch(pe, ne);
}

std::vector<std::string> ListFiles(const std::string& dosPattern) {
  std::vector<std::string> out;
  std::string name = dosPattern.substr(0, dosPattern.find('\0'));
  if (name.size() > kMaxNameChars) name.resize(kMaxNameChars);
  size_t cut = name.find_last_of("\\/");
  if (cut == std::string::npos && name.size() >= 2 && name[1] == ':') cut = 1;
  std::string folderName = cut == std::string::npos ? "" : name.substr(0, cut + 1);
  std::string pattern = cut == std::string::npos ? name : name.substr(cut + 1);
  if (pattern.empty()) return out;
  std::string folder;
  if (!folderName.empty()) {
    int16_t error = 0;
    folder = Resolve(folderName, error, true);
    if (error) return out;
  }
  const FolderListing* listing = ListingOf(folder);
  if (!listing) return out;
  // Only names that begin with the pattern's literal start can match it.
  const std::string start = UpperName(pattern.substr(0, pattern.find_first_of("?*. ")));
  auto begins = [&start](const std::string& n) {
    if (n.size() < start.size()) return false;
    for (size_t k = 0; k < start.size(); ++k)
      if (UpperChar(n[k]) != start[k]) return false;
    return true;
  };
  std::vector<std::string> matches;
  for (const std::string& n : listing->names)
    if (n[0] != '.' && begins(n) && WildcardMatch(pattern, n)) matches.push_back(n);
  std::sort(matches.begin(), matches.end(), NameLess);
  // Plain files only; dot files stand for hidden ones (and our own temporaries).
  for (std::string& entry : matches) {
    struct stat st {};
    if (StatOf(Join(folder, entry), st) && S_ISREG(st.st_mode)) out.push_back(std::move(entry));
  }
  return out;
}

int64_t FileLength(const std::string& dosName) {
  int16_t handle = 0, error = 0;
  FileOpen(dosName, 0, 0, handle, error);
  if (error) return -1;
  int64_t length = HandleLength(handle);
  FileClose(handle);
  return length;
}

int64_t HandleLength(int16_t handle) {
  int fd = FdOf(handle);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool ReadWholeFile(const std::string& dosName, std::string& contents) {
  contents.clear();
  int16_t handle = 0, error = 0;
  FileOpen(dosName, 0, 0, handle, error);
  if (error) return false;
  // The first read takes the stated length and a byte more, so a file is
  // read in one call without the string moving as it grows; one that grows
  // meanwhile is read on in chunks.
  constexpr int32_t kChunk = 1 << 16;
  const int64_t length = HandleLength(handle);
  int32_t chunk =
      length >= 0 ? static_cast<int32_t>(std::min<int64_t>(length + 1, 1 << 30)) : kChunk;
  std::string data;
  for (;;) {
    size_t at = data.size();
    data.resize(at + static_cast<size_t>(chunk));
    int32_t got = 0;
    FileRead(handle, data.data() + at, chunk, got, error);
    data.resize(at + static_cast<size_t>(got));
    if (error != 0) break;
    chunk = kChunk;
  }
  FileClose(handle);
  if (error != kDosShortRead) return false;  // a device error, not the end of the file
  contents = std::move(data);
  return true;
}

int64_t FileModifiedTime(const std::string& dosName) {
  int16_t error = 0;
  std::string path = Resolve(dosName, error);
  struct stat st {};
  if (error || !StatOf(path, st)) return -1;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool IdentifyFile(const std::string& dosName, FileId& id) {
  int16_t error = 0;
  const std::string path = Resolve(dosName, error);
  struct stat st {};
  if (error || ::lstat(path.c_str(), &st) != 0) return false;
  id = FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
              S_ISREG(st.st_mode)};
  return true;
}

bool StampFile(const std::string& dosName, FileStamp& stamp) {
  int16_t error = 0;
  const std::string path = Resolve(dosName, error);
  struct stat st {};
  if (error || ::stat(path.c_str(), &st) != 0) return false;
  stamp.id = FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                    S_ISREG(st.st_mode)};
  stamp.size = static_cast<int64_t>(st.st_size);
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

bool DeleteFileIf(const std::string& dosName, const FileId& id) {
  FileId now;
  if (!id.regular || !IdentifyFile(dosName, now) || !(now == id)) return false;
  return DeleteFile(dosName);
}

bool DeleteFile(const std::string& dosName) {
  int16_t error = 0;
  std::string path = Resolve(dosName, error);
  if (error || IsFolder(path)) return false;
  ForgetListing(path);
  return ::unlink(path.c_str()) == 0;
}

namespace {

constexpr std::string_view kReplacementEnd = ".new";

// ".NAME.PID-N.new": the temporary of a ReplaceFile of NAME.
std::string ReplacementName(const std::string& base, int attempt) {
  return "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
         std::string(kReplacementEnd);
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The NAME of a ReplaceFile temporary whose process is gone; "" for any
// other name (a save under way in a running program is left alone).
std::string StaleReplacementOf(std::string_view entry) {
  if (entry.size() < 2 + kReplacementEnd.size() || entry[0] != '.' ||
      entry.substr(entry.size() - kReplacementEnd.size()) != kReplacementEnd)
    return {};
  std::string_view rest = entry.substr(1, entry.size() - 1 - kReplacementEnd.size());
  const size_t dot = rest.rfind('.'), dash = rest.rfind('-');
  if (dot == std::string_view::npos || dot == 0 || dash == std::string_view::npos || dash < dot)
    return {};
  const std::string_view pid = rest.substr(dot + 1, dash - dot - 1);
  if (!AllDigits(pid) || !AllDigits(rest.substr(dash + 1)) || pid.size() > 9) return {};
  const pid_t owner = static_cast<pid_t>(std::atol(std::string(pid).c_str()));
  if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) return {};
  return std::string(rest.substr(0, dot));
}

// What killed saves left in a folder, by the name each was saving, and
// the folder's stamp when that was known to be all. Saves come by the
// dozen into a folder that has just changed (a frame's planes), where no
// listing is kept: the folder is read again only when its stamp is not the
// one our own last save left. A save by another program in between goes
// unseen only if it lands in that moment; its leftovers then wait for the
// next run.
struct StaleReplacements {
  FolderStamp stamp;
  std::unordered_map<std::string, std::vector<std::string>> byBase;
};

std::unordered_map<std::string, StaleReplacements>& StaleReplacementRecords() {
  static std::unordered_map<std::string, StaleReplacements> records;
  return records;
}

// The leftovers in a folder (as FolderOf names it, "" the working
// directory), read now unless the record still stands for it; null when
// the folder cannot be read.
StaleReplacements* StaleReplacementsIn(const std::string& folder) {
  const std::string key = FolderForListing(folder);
  struct stat st {};
  if (!StatOf(key, st) || !S_ISDIR(st.st_mode)) {
    StaleReplacementRecords().erase(key);
    return nullptr;
  }
  StaleReplacements& r = StaleReplacementRecords()[key];
  if (r.stamp == StampOf(st)) return &r;
  r = {};
  r.stamp = StampOf(st);
  for (const std::string& entry : HiddenNamesOf(folder)) {
    std::string base = StaleReplacementOf(entry);
    if (!base.empty()) r.byBase[base].push_back(entry);
  }
  return &r;
}

// After a save of ours: the folder's new stamp, so the next save need not read it.
void KeepStaleReplacements(const std::string& folder, StaleReplacements& r) {
  struct stat st {};
  if (StatOf(FolderForListing(folder), st)) r.stamp = StampOf(st);
}

}  // namespace

int RemoveStaleReplacements(const std::string& dosFolder, const std::string& namePattern) {
  std::string folder;
  if (!dosFolder.empty()) {
    int16_t error = 0;
    folder = Resolve(dosFolder, error, true);
    if (error) return 0;
  }
  return RemoveStaleTemporaries(folder, [&](std::string_view entry) {
    const std::string base = StaleReplacementOf(entry);
    return !base.empty() && WildcardMatch(namePattern, base);
  });
}

int16_t ReplaceFile(const std::string& dosName, const std::string& contents, FileSync sync) {
  int16_t error = 0;
  std::string path = Resolve(dosName, error);
  if (error) return error;
  // What stands at the name itself: a link there is replaced, never followed.
  struct stat old {};
  const bool exists = ::lstat(path.c_str(), &old) == 0;
  const bool link = exists && S_ISLNK(old.st_mode);
  if (exists && !link && !S_ISREG(old.st_mode)) return kDosAccessDenied;
  if (exists && !link && ::access(path.c_str(), W_OK) != 0) return FromErrno(errno);
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // What an earlier save of this file left when it was killed.
  StaleReplacements* leftovers = StaleReplacementsIn(FolderOf(path));
  if (leftovers) {
    auto found = leftovers->byBase.find(base);
    if (found != leftovers->byBase.end()) {
      if (RemoveRegularFiles(FolderOf(path), found->second) > 0) ForgetListing(path);
      leftovers->byBase.erase(found);
    }
  }
  // A hidden name beside the target, so a listing never shows it.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder + ReplacementName(base, attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (fd < 0) return FromErrno(errno);
  if (exists && !link) ::fchmod(fd, old.st_mode & 07777);
  const char* p = contents.data();
  size_t left = contents.size();
  while (left > 0 && error == 0) {
    int32_t chunk = static_cast<int32_t>(std::min<size_t>(left, 1u << 30));
    int32_t written = WriteAll(fd, p, chunk, error);
    p += written;
    left -= static_cast<size_t>(written);
  }
  if (error == 0 && sync == FileSync::kSynced && ::fsync(fd) != 0)
    error = FromErrno(errno, Op::Write);
  if (::close(fd) != 0 && error == 0) error = FromErrno(errno, Op::Write);
  ForgetListing(path);
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = FromErrno(errno);
  if (error != 0) ::unlink(temp.c_str());
  if (leftovers) KeepStaleReplacements(FolderOf(path), *leftovers);
  return error;
}

int16_t RewriteFile(const std::string& dosName, const std::string& contents) {
  int16_t error = 0;
  const std::string path = Resolve(dosName, error);
  if (error == 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      struct stat st {};
      bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                   st.st_size == static_cast<off_t>(contents.size());
      for (size_t done = 0; whole && done < contents.size();) {
        const ssize_t n =
            ::pwrite(fd, contents.data() + done, contents.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) whole = false;
        if (n > 0) done += static_cast<size_t>(n);
      }
      if (::close(fd) == 0 && whole) return kDosOk;
    }
  }
  return ReplaceFile(dosName, contents, FileSync::kUnsynced);
}

std::string DosErrorText(int16_t error) {
  switch (error) {
    case kDosOk: return "no error";
    case kDosShortRead: return "the file ends too soon";
    case kDosFileNotFound: return "file not found";
    case kDosPathNotFound: return "path not found";
    case kDosTooManyOpenFiles: return "too many open files";
    case kDosAccessDenied: return "access denied";
    case kDosDiskFull: return "disk full";
    case kDosWriteProtected: return "disk is write-protected";
    case kDosNotReady: return "drive not ready";
    case kDosWriteFault: return "write fault";
    case kDosReadFault: return "read fault";
    case kDosFileExists: return "every file name is taken";
    default: return "DOS error " + std::to_string(error);
  }
}

void CloseAllFiles() {
  for (int h = kFirstFileHandle; h < kFileHandleCount; ++h) FileClose(static_cast<int16_t>(h));
}

int16_t ReadHead(const std::string& fileName, int32_t limit, std::string& text, bool& truncated) {
  text.clear();
  truncated = false;
  int16_t handle = 0, error = 0;
  FileOpen(fileName, 0, 0, handle, error);
  if (error) return error;
  // One byte more than the limit tells a file of exactly that length from a
  // longer one; a smaller file needs no more room than its own length.
  int64_t length = HandleLength(handle);
  int32_t room = length >= 0 && length < limit ? static_cast<int32_t>(length) + 1 : limit + 1;
  text.resize(static_cast<size_t>(room));
  int32_t got = 0;
  FileRead(handle, text.data(), room, got, error);
  FileClose(handle);
  if (error != kDosOk && error != kDosShortRead) {
    text.clear();
    return error;
  }
  truncated = got > limit;
  text.resize(static_cast<size_t>(std::min(got, limit)));
  return 0;
}

}  // namespace dev
