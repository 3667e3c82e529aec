// DOS file services on the host file system.
//
// Names are DOS names: "\" separates folders, "\X\Y" is taken from the drive
// root (WT_DRIVE, default "/"), "A:" names the folder WT_DRIVE_A (or
// <drive root>/A). Every component is matched without regard to case; a
// created file takes the spelling the program gives. At most 79 characters
// of a name are used, and a zero byte ends it.
//
// Error codes (DosError): 0 success, -1 short read, 8 short write (disk
// full), DOS codes otherwise. The services hand them out as int16_t, as the
// programs hold them; compare them with the names below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dev {

enum DosError : int16_t {
  kDosOk = 0,
  kDosShortRead = -1,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosDiskFull = 8,  // a short write; DOS's "not enough memory" code
  kDosBadBuffer = 9,
  kDosInvalidAccess = 12,
  kDosWriteProtected = 19,
  kDosNotReady = 21,
  kDosSeekError = 25,
  kDosWriteFault = 29,
  kDosReadFault = 30,
  kDosGeneralFailure = 31,
  kDosSharingViolation = 32,
  kDosLockViolation = 33,
  kDosFileExists = 80,
};

// The operator's words for an error code: "path not found", "disk full" ...
std::string DosErrorText(int16_t error);

int16_t FileExists(const std::string& name);  // -1 when it can be opened for reading
// access: 0 read, 1 write, 2 read/write. sharing is accepted and ignored.
void FileOpen(const std::string& name, int access, int sharing, int16_t& handle, int16_t& error);
void FileCreate(const std::string& name, int attributes, int16_t& handle, int16_t& error);
void FileRead(int16_t handle, void* buffer, int32_t count, int32_t& bytesRead, int16_t& error);
void FileWrite(int16_t handle, const void* buffer, int32_t count, int32_t& bytesWritten,
               int16_t& error);
void FileClose(int16_t handle);
void FileSeek(int16_t handle, int32_t position);                                    // 1-based
void FileSeekRecord(int16_t handle, uint16_t recordLength, uint16_t recordNumber);  // 1-based

// The host path of a DOS name: existing components found without regard to
// case, a missing last component spelled as given. Empty when a folder on
// the way does not exist.
std::string HostPath(const std::string& dosName);

// DOS wildcard match of one name component ("*.SHP", "A01?????.*"),
// without regard to case.
bool WildcardMatch(const std::string& pattern, const std::string& name);

// Files matching a DOS pattern with an optional folder ("DATA\*.SHP"),
// bare names sorted by name (standing for directory order).
std::vector<std::string> ListFiles(const std::string& dosPattern);

// Length of a file in bytes, -1 when it cannot be opened.
int64_t FileLength(const std::string& dosName);
int64_t HandleLength(int16_t handle);

// Whole-file helpers over the same services, for the system's readers:
// false when the file cannot be opened (missing files are never an error).
bool ReadWholeFile(const std::string& dosName, std::string& contents);
// When the file was last written, in nanoseconds of the host clock; -1
// when it cannot be found.
int64_t FileModifiedTime(const std::string& dosName);
bool DeleteFile(const std::string& dosName);
// Writes beside the target and renames over it, so the old file stays whole
// if anything fails, and a symbolic link at the name is replaced, never
// written through. kUnsynced skips the trip to the disk, for scratch files
// such as screen images. Returns 0 or an error code as above.
enum class FileSync { kSynced, kUnsynced };
int16_t ReplaceFile(const std::string& dosName, const std::string& contents,
                    FileSync sync = FileSync::kSynced);
// For a file the program always writes anew before it reads it again (the
// animation's frames): the bytes written over the file where it stands
// when it is a regular file of that very length with no other name, which
// spares the new file and the rename; anything else (a link, a second
// name, another length, a failed write) goes to ReplaceFile. A run killed
// half way can leave the file part old, part new.
int16_t RewriteFile(const std::string& dosName, const std::string& contents);

// What a ReplaceFile killed half way leaves: ".NAME.PID-N.new" beside NAME.
// Removes those of processes no longer running from a folder (a DOS folder
// name, "" the working directory) for the names that match namePattern (a
// DOS wildcard, "*.SHP"): regular files only, never through a link. Each
// save does it for the file it writes; a program calls it at start for the
// files it saves under names of its own choosing. Returns how many went.
int RemoveStaleReplacements(const std::string& dosFolder, const std::string& namePattern);

// Which file a name stands for now: what is at the name itself (a link, not
// its target). False when nothing is there.
struct FileId {
  uint64_t device = 0, inode = 0;
  bool regular = false;
  bool operator==(const FileId&) const = default;
};
bool IdentifyFile(const std::string& dosName, FileId& id);
// Which file and which version of it: to tell whether a file read before is
// still the one at that name, unchanged.
struct FileStamp {
  FileId id;
  int64_t size = -1, modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
bool StampFile(const std::string& dosName, FileStamp& stamp);
// Deletes the file only when the name still stands for that regular file:
// one put in its place since (a link, another file) is left alone.
bool DeleteFileIf(const std::string& dosName, const FileId& id);

// At most limit bytes of the file; truncated is set when it holds more.
// 0, or the DOS error code of opening or reading it.
int16_t ReadHead(const std::string& fileName, int32_t limit, std::string& text, bool& truncated);
// The same read where what lies past the limit does not matter, for the
// small files whose format holds no more; true when it could be read.
inline bool ReadFileStart(const std::string& dosName, int32_t maxBytes, std::string& contents) {
  bool truncated = false;
  return ReadHead(dosName, maxBytes, contents, truncated) == kDosOk;
}

// Closes every handle still open (end of program, tests).
void CloseAllFiles();

}  // namespace dev
