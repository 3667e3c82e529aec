// DOS file services over a temporary drive: name mapping, wildcards, handles,
// short reads, error codes and the replace-beside-then-rename save.
#include "devices/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "devices/machine.h"
#include "support/stale.h"

namespace fs = std::filesystem;

namespace {

// Parent folders are made first, so a test can name a deep path in one call. Binary mode keeps
// zero and CR bytes as given, and the stream closes on return, so the bytes are on the drive
// before a service under test looks for them. An existing file is truncated.
void WriteHost(const fs::path& path, const std::string& contents) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

// A file that can't be opened reads as "", the same as an empty one, so a test expecting "" must
// show in another way that the file exists.
std::string ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Directory order is unspecified, so the names are sorted before they are compared with a fixed
// list. Hidden files are listed too, which lets a leftover temporary file show up.
std::vector<std::string> HostEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Byte i of a patterned file: positions can be told apart by content.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  // 251 is below 256 and shares no factor with powers of two, so equal offsets in neighbouring
  // blocks differ: byte 256 holds 5, not 0.
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

// Each test gets a fresh folder as its DOS root, named by WT_DRIVE. The environment, the working
// directory and the handle table belong to the whole process, so both SetUp and TearDown put them
// in a known state.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dev::ResetMachine();
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/wtfiles-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    drive_ = tmpl;
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // Kept because tests change the working directory; TearDown returns here.
    oldCwd_ = cwd;
    ::setenv("WT_DRIVE", drive_.c_str(), 1);
    // Settings inherited from the shell would redirect single drive letters and change what the
    // tests find.
    for (const char* v : {"WT_DRIVE_A", "WT_DRIVE_B", "WT_DRIVE_C"}) ::unsetenv(v);
    // Several tests expect exact handle numbers, the first being 5, which needs an empty table.
    dev::CloseAllFiles();
  }

  void TearDown() override {
    dev::CloseAllFiles();
    // The working directory may be inside the drive. It must be left before the drive is removed,
    // or the next SetUp's getcwd would fail.
    ASSERT_EQ(::chdir(oldCwd_.c_str()), 0);
    ::unsetenv("WT_DRIVE");
    for (const char* v : {"WT_DRIVE_A", "WT_DRIVE_B", "WT_DRIVE_C"}) ::unsetenv(v);
    std::error_code ec;
    // Tests take permissions away from files and folders. The owner's rights are given back first
    // so that remove_all can go through them; the error_code forms keep a failure here from
    // throwing.
    for (const auto& e : fs::recursive_directory_iterator(drive_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(drive_, ec);
  }

  // Makes DOS names without a leading slash resolve inside the temporary drive. The ASSERT leaves
  // only this helper, so a calling test runs on after a failure.
  void EnterDrive() { ASSERT_EQ(::chdir(drive_.c_str()), 0); }

  std::string drive_, oldCwd_;
};

// Root passes permission checks whatever the mode bits say, so tests that depend on a refusal skip
// their checks for it.
bool RunningAsRoot() { return ::geteuid() == 0; }

TEST(FilesWildcard, DosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.SHP", "ATLANTIC.SHP", true},
      {"*.SHP", "atlantic.shp", true},
      {"*.SHP", "ATLANTIC.STM", false},
      {"*.SHP", "ATLANTIC.SHPX", false},
      {"*.SHP", "ATLANTIC", false},
      {"*.shp", "two.dots.SHP", true},
      {"A01?????.*", "A01ABCDE.024", true},
      {"A01?????.*", "A01.024", true},  // "?" takes nothing at the end of the part
      {"A01?????.*", "A01AB", true},    // ".*" takes no extension
      {"A01?????.*", "A01ABCDEF.024", false},
      {"A01?????.*", "A02ABCDE.024", false},
      {"A?C.DAT", "ABC.DAT", true},
      {"A?C.DAT", "AC.DAT", false},  // only trailing "?" may take nothing
      {"AB?.DAT", "AB.DAT", true},
      {"*.B?K", "DAILY.BAK", true},
      {"*.B?K", "DAILY.B", false},
      {"A*Z.DAT", "ABC.DAT", true},  // what follows "*" in a part is ignored
      {"*.*", "DAILY.DAT", true},
      {"*.*", "README", true},
      {"*", "README", true},
      {"*", "DAILY.DAT", false},  // no dot means no extension
      {"*.", "README", true},
      {"*.", "DAILY.DAT", false},
      {"X.*", "X", true},
      {"X.*", "x.bak", true},
      {"X.*", "XY.BAK", false},
      {"DAILY.DAT", "daily.dat", true},
      {"DAILY.DAT", "DAILY.BAK", false},
      {"DAILY", "DAILY.DAT", false},
      {"", "X", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dev::WildcardMatch(c.pattern, c.name), c.match)
        << "pattern " << c.pattern << " name " << c.name;
}

// Parts that exist come back in the host's spelling, and only the last part may be missing. A
// missing folder, or a file used as a folder, gives "" because nothing could be created there
// either.
TEST_F(FilesTest, NamesFoundWithoutRegardToCase) {
  WriteHost(drive_ + "/Data/Ships/Atlantic.Shp", "x");
  struct Case {
    const char* dos;
    std::string host;  // empty: no host path
  };
  const Case cases[] = {
      {"\\DATA\\SHIPS\\ATLANTIC.SHP", drive_ + "/Data/Ships/Atlantic.Shp"},
      {"\\data\\ships\\atlantic.shp", drive_ + "/Data/Ships/Atlantic.Shp"},
      {"/data/SHIPS\\\\atlantic.shp", drive_ + "/Data/Ships/Atlantic.Shp"},
      {"\\DATA\\SHIPS\\NewShip.SHP", drive_ + "/Data/Ships/NewShip.SHP"},  // spelled as given
      {"\\DATA\\.\\SHIPS", drive_ + "/Data/Ships"},
      {"\\NOPE\\X.SHP", ""},
      {"\\DATA\\SHIPS\\ATLANTIC.SHP\\X", ""},  // a file is no folder
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(dev::HostPath(c.dos), c.host) << c.dos;

  // From here on names are relative, and the host path stays relative too instead of gaining the
  // drive's root.
  EnterDrive();
  EXPECT_EQ(dev::HostPath("data\\ships\\ATLANTIC.SHP"), "Data/Ships/Atlantic.Shp");
  // Found is -1 and not found is 0, so a comparison with 1 would fail.
  EXPECT_EQ(dev::FileExists("DATA\\SHIPS\\atlantic.SHP"), -1);
}

// The host may tell upper case from lower. Creating DAILY.DAT has to reuse Daily.Dat, or two files
// would answer to one DOS name.
TEST_F(FilesTest, CreateTakesExistingSpellingOrTheGivenOne) {
  WriteHost(drive_ + "/Data/Daily.Dat", "old contents");
  int16_t h = 0, err = 0;
  dev::FileCreate("\\DATA\\DAILY.DAT", 0, h, err);
  ASSERT_EQ(err, 0);
  dev::FileClose(h);
  dev::FileCreate("\\data\\NewShip.SHP", 0, h, err);
  ASSERT_EQ(err, 0);
  dev::FileClose(h);
  // Exactly two entries prove that no second spelling of the daily file was made, and that the
  // empty string read below comes from a real file.
  EXPECT_EQ(HostEntries(drive_ + "/Data"), (std::vector<std::string>{"Daily.Dat", "NewShip.SHP"}));
  EXPECT_EQ(ReadHost(drive_ + "/Data/Daily.Dat"), "");  // truncated
}

// A letter's own variable names its folder directly; without one, a folder of that letter under
// the root serves. "a:x.dat" has no slash after the colon and still lands in the drive's folder.
TEST_F(FilesTest, DriveLetters) {
  char tmpl[] = "/tmp/wtfiles-a-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string driveA = tmpl;
  ::setenv("WT_DRIVE_A", driveA.c_str(), 1);
  fs::create_directories(drive_ + "/b");
  EXPECT_EQ(dev::HostPath("A:\\X.DAT"), driveA + "/X.DAT");
  EXPECT_EQ(dev::HostPath("a:x.dat"), driveA + "/x.dat");
  EXPECT_EQ(dev::HostPath("B:\\PRINTER.DAT"), drive_ + "/b/PRINTER.DAT");  // <root>/B, any case

  // A drive without its folder is a drive with no disk in it.
  int16_t h = 7, err = 0;
  // h starts at 7, so the 0 expected below must have been written by the failing open.
  dev::FileOpen("C:\\X.DAT", 0, 0, h, err);
  EXPECT_EQ(err, dev::kDosNotReady);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(dev::HostPath("C:\\X.DAT"), "");
  fs::remove_all(driveA);
}

TEST_F(FilesTest, NameEndsAtZeroAndAfter79Characters) {
  EnterDrive();
  // 75 letters and the 4 of ".DAT" make 79, the longest name taken in full. The 7 characters added
  // in the create call must be dropped without an error.
  std::string name79 = std::string(75, 'N') + ".DAT";
  ASSERT_EQ(name79.size(), 79u);
  int16_t h = 0, err = 0;
  dev::FileCreate(name79 + "IGNORED", 0, h, err);
  ASSERT_EQ(err, 0);
  dev::FileClose(h);
  EXPECT_EQ(HostEntries(drive_), std::vector<std::string>{name79});

  // The length of 14 counts SHORT.DAT (9), the zero (1) and JUNK (4). Without it the string would
  // end at the zero and the test would prove nothing.
  dev::FileCreate(std::string("SHORT.DAT\0JUNK", 14), 0, h, err);
  ASSERT_EQ(err, 0);
  dev::FileClose(h);
  EXPECT_TRUE(fs::exists(drive_ + "/SHORT.DAT"));
  // The zero comes first, so the name is empty and nothing is found, although SHORT.DAT now
  // exists.
  EXPECT_EQ(dev::FileExists(std::string("\0SHORT.DAT", 10)), 0);
}

TEST_F(FilesTest, ShortReadAtTheEnd) {
  WriteHost(drive_ + "/F.DAT", Pattern(140));
  int16_t h = 0, err = 0;
  dev::FileOpen("\\F.DAT", 0, 0, h, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(h, 5);  // the first handle after the standard devices
  char buf[100];
  int32_t got = -5;
  // Asking for nothing and getting nothing is a full read, not a short one. got starts at -5 to
  // show that it is set.
  dev::FileRead(h, buf, 0, got, err);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(err, dev::kDosOk);
  dev::FileSeek(h, 101);  // 1-based: byte 100, 40 before the end
  dev::FileRead(h, buf, 100, got, err);
  EXPECT_EQ(got, 40);
  // A short read still delivers its bytes: 140 - 100 leaves 40, and the error says only that fewer
  // came than were asked for.
  EXPECT_EQ(err, dev::kDosShortRead);
  EXPECT_EQ(static_cast<unsigned char>(buf[0]), 100);
  // The position now stands at the end, so the next read brings 0 bytes with the same code.
  dev::FileRead(h, buf, 100, got, err);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(err, dev::kDosShortRead);
  // Seeking back after a short read must work: no end-of-file state may stick to the handle.
  dev::FileSeek(h, 1);
  dev::FileRead(h, buf, 100, got, err);
  EXPECT_EQ(got, 100);
  EXPECT_EQ(err, dev::kDosOk);
  EXPECT_EQ(buf[0], 0);
}

TEST_F(FilesTest, SeekRecordIsUnsigned16By16) {
  WriteHost(drive_ + "/R.DAT", Pattern(19300));
  int16_t h = 0, err = 0;
  dev::FileOpen("\\R.DAT", 0, 0, h, err);
  ASSERT_EQ(err, 0);
  unsigned char b = 0;
  int32_t got = 0;
  // The arguments are record length 2 and 1-based record 9601, so the offset is 2 x 9600 = 19200.
  // The file has 19300 bytes, and the one at that offset is 124.
  dev::FileSeekRecord(h, 2, 9601);
  dev::FileRead(h, &b, 1, got, err);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(b, 19200 % 251);
  // 65535 x 65534 overflows 16 and 31 bits but not 32: far past the end.
  dev::FileSeekRecord(h, 65535, 65535);
  // Cut to 16 bits the product would be 2, which lies inside the file, and this read would return
  // a byte.
  dev::FileRead(h, &b, 1, got, err);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(err, dev::kDosShortRead);
}

// A missing last part and a missing folder before it have different codes, so a caller can tell
// which one to create.
TEST_F(FilesTest, ErrorCodes) {
  fs::create_directories(drive_ + "/Data");
  WriteHost(drive_ + "/Data/F.DAT", "abc");
  // A plain blocking open of a pipe for reading waits for a writer. None ever comes here, so such
  // an open would hang the test.
  ASSERT_EQ(::mkfifo((drive_ + "/Data/PIPE").c_str(), 0666), 0);
  // The link shows that the check looks at what a name leads to, not only at the entry in the
  // folder.
  fs::create_symlink("/dev/zero", drive_ + "/Data/ZERO");
  struct Case {
    const char* name;
    int access;
    int16_t error;
  };
  const Case cases[] = {
      {"\\DATA\\MISSING.DAT", 0, dev::kDosFileNotFound},
      {"\\NOFOLDER\\F.DAT", 0, dev::kDosPathNotFound},
      {"\\DATA", 0, dev::kDosAccessDenied},  // a folder is not a file
      {"\\DATA", 2, dev::kDosAccessDenied},
      // A pipe is opened without waiting for a writer, then refused.
      {"\\DATA\\PIPE", 0, dev::kDosAccessDenied},
      // A device is never read: /dev/zero would fill the memory.
      {"\\DATA\\ZERO", 0, dev::kDosAccessDenied},
      {"", 0, dev::kDosFileNotFound},
      {"\\DATA\\F.DAT", 3, dev::kDosInvalidAccess},  // no such access code
      {"\\DATA\\F.DAT", 2, dev::kDosOk},
  };
  for (const Case& c : cases) {
    // Both start at -1, so a 0 afterwards was set by FileOpen and is not left over.
    int16_t h = -1, err = -1;
    dev::FileOpen(c.name, c.access, 0, h, err);
    EXPECT_EQ(err, c.error) << c.name << " access " << c.access;
    if (c.error) {
      EXPECT_EQ(h, 0) << c.name;
    }
    // Failed cases pass handle 0, so closing a handle that was never given out must do no harm.
    dev::FileClose(h);
  }
  int16_t h = -1, err = -1;
  // Creating follows the same rules as opening: it makes no missing folders and doesn't replace a
  // folder with a file.
  dev::FileCreate("\\NOFOLDER\\F.DAT", 0, h, err);
  EXPECT_EQ(err, dev::kDosPathNotFound);
  EXPECT_EQ(h, 0);
  dev::FileCreate("\\DATA", 0, h, err);
  EXPECT_EQ(err, dev::kDosAccessDenied);
  dev::FileCreate("\\DATA\\LABEL", 8, h, err);  // volume label attribute
  EXPECT_EQ(err, dev::kDosAccessDenied);
}

// Access 0 reads, 1 writes and 2 does both. A call in the wrong direction moves no bytes and
// leaves the handle usable.
TEST_F(FilesTest, WrongDirectionIsAccessDenied) {
  WriteHost(drive_ + "/F.DAT", "abc");
  int16_t h = 0, err = 0;
  int32_t n = -1;
  char buf[3] = {'x', 'y', 'z'};
  dev::FileOpen("\\F.DAT", 0, 0, h, err);
  dev::FileWrite(h, buf, 3, n, err);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(err, dev::kDosAccessDenied);
  dev::FileClose(h);
  // Opening for writing doesn't truncate. The refused read doesn't move the position either, so
  // "XY" lands on the first two bytes and the c stays.
  dev::FileOpen("\\F.DAT", 1, 0, h, err);
  dev::FileRead(h, buf, 3, n, err);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(err, dev::kDosAccessDenied);
  dev::FileWrite(h, "XY", 2, n, err);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(err, dev::kDosOk);
  // A truncation at the current position, 2, would leave "XY" in the file instead of "XYc".
  dev::FileWrite(h, "XY", 0, n, err);  // nothing, not a truncation
  EXPECT_EQ(err, dev::kDosOk);
  dev::FileClose(h);
  EXPECT_EQ(ReadHost(drive_ + "/F.DAT"), "XYc");
}

// The values cover the standard devices, a handle just closed, one never given out, and numbers
// beyond both ends of the table. A negative one must not index in front of it.
TEST_F(FilesTest, InvalidHandles) {
  WriteHost(drive_ + "/F.DAT", "abc");
  int16_t closed = 0, err = 0;
  dev::FileOpen("\\F.DAT", 0, 0, closed, err);
  ASSERT_EQ(err, 0);
  dev::FileClose(closed);
  char buf[4];
  for (int16_t h : {int16_t{0}, int16_t{1}, int16_t{4}, int16_t{-1}, closed, int16_t{6},
                    int16_t{64}, int16_t{32767}, int16_t{-32768}}) {
    int32_t n = -1;
    dev::FileRead(h, buf, 4, n, err);
    EXPECT_EQ(err, dev::kDosInvalidHandle) << h;
    EXPECT_EQ(n, 0) << h;
    dev::FileWrite(h, buf, 4, n, err);
    EXPECT_EQ(err, dev::kDosInvalidHandle) << h;
    EXPECT_EQ(dev::HandleLength(h), -1) << h;
    // These three return nothing; the test asks only that they ignore the bad handle and come
    // back.
    dev::FileSeek(h, 10);
    dev::FileSeekRecord(h, 2, 2);
    dev::FileClose(h);
  }
}

TEST_F(FilesTest, HandleTableIsBoundedAndReused) {
  WriteHost(drive_ + "/F.DAT", "abc");
  std::vector<int16_t> handles;
  int16_t h = 0, err = 0;
  // The count is only a stop for a table without a limit; the loop is meant to end by the error
  // well before it.
  for (int i = 0; i < 1000; ++i) {
    dev::FileOpen("\\F.DAT", 0, 0, h, err);
    if (err) break;
    handles.push_back(h);
  }
  EXPECT_EQ(err, dev::kDosTooManyOpenFiles);
  EXPECT_EQ(h, 0);
  ASSERT_GE(handles.size(), 15u);
  for (size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(handles[i], 5 + static_cast<int>(i));
  // handles[3] is 8. Freeing one in the middle shows that the lowest gap is filled, not the slot
  // after the last one used.
  dev::FileClose(handles[3]);
  dev::FileOpen("\\F.DAT", 0, 0, h, err);
  EXPECT_EQ(err, dev::kDosOk);
  EXPECT_EQ(h, handles[3]);  // the lowest free one, as DOS hands them out
  dev::CloseAllFiles();
  dev::FileOpen("\\F.DAT", 0, 0, h, err);
  EXPECT_EQ(h, 5);
}

// Only a plain file that can be read counts as existing; folders and missing paths both give 0.
TEST_F(FilesTest, FileExists) {
  WriteHost(drive_ + "/Data/F.DAT", "abc");
  EXPECT_EQ(dev::FileExists("\\data\\f.dat"), -1);
  EXPECT_EQ(dev::FileExists("\\DATA\\G.DAT"), 0);
  EXPECT_EQ(dev::FileExists("\\DATA"), 0);
  EXPECT_EQ(dev::FileExists("\\NONE\\F.DAT"), 0);
  EXPECT_EQ(dev::FileExists(""), 0);
  int16_t h = 0, err = 0;
  dev::FileOpen("\\DATA\\F.DAT", 0, 0, h, err);
  EXPECT_EQ(h, 5);  // FileExists left no handle open
  dev::FileClose(h);
  // The skip comes late so that root still runs the checks above.
  if (RunningAsRoot()) GTEST_SKIP() << "root reads any file";
  // With no permissions left the file can't be opened, and it then counts as absent.
  fs::permissions(drive_ + "/Data/F.DAT", fs::perms::none);
  EXPECT_EQ(dev::FileExists("\\DATA\\F.DAT"), 0);
}

// Attribute 1 takes the write bits from the file, but permission is checked when a file is opened,
// so the handle that created it can go on writing.
TEST_F(FilesTest, ReadOnlyAttributeStillWritesThroughTheNewHandle) {
  int16_t h = 0, err = 0;
  dev::FileCreate("\\RO.DAT", 1, h, err);
  ASSERT_EQ(err, 0);
  int32_t n = 0;
  dev::FileWrite(h, "abc", 3, n, err);
  EXPECT_EQ(err, dev::kDosOk);
  EXPECT_EQ(dev::HandleLength(h), 3);
  dev::FileClose(h);
  struct stat st {};
  ASSERT_EQ(::stat((drive_ + "/RO.DAT").c_str(), &st), 0);
  // 0222 is the write bit of owner, group and others; none of them may be set.
  EXPECT_EQ(st.st_mode & 0222, 0u);
}

TEST_F(FilesTest, WholeFileHelpers) {
  // The 131072 bytes end exactly on a chunk boundary, so the reader must cope with an end that
  // shows only as an empty next chunk.
  std::string big = Pattern(65536 * 2);  // a whole number of read chunks
  WriteHost(drive_ + "/Data/Big.Bin", big);
  // Old contents must be replaced, not added to, and the failed read below must empty the string
  // as well.
  std::string got = "stale";
  EXPECT_TRUE(dev::ReadWholeFile("\\DATA\\BIG.BIN", got));
  EXPECT_EQ(got, big);
  EXPECT_EQ(dev::FileLength("\\data\\big.bin"), static_cast<int64_t>(big.size()));
  EXPECT_FALSE(dev::ReadWholeFile("\\DATA\\NONE.BIN", got));
  EXPECT_EQ(got, "");
  EXPECT_FALSE(dev::ReadWholeFile("\\DATA", got));
  EXPECT_EQ(dev::FileLength("\\DATA\\NONE.BIN"), -1);
  EXPECT_EQ(dev::FileLength("\\DATA"), -1);

  // Deleting takes files only. A folder is refused and stays.
  EXPECT_FALSE(dev::DeleteFile("\\DATA"));
  EXPECT_TRUE(fs::is_directory(drive_ + "/Data"));
  EXPECT_TRUE(dev::DeleteFile("\\DATA\\BIG.BIN"));
  EXPECT_FALSE(fs::exists(drive_ + "/Data/Big.Bin"));
  EXPECT_FALSE(dev::DeleteFile("\\DATA\\BIG.BIN"));
}

TEST_F(FilesTest, ReplaceFile) {
  // The folder is missing, so this gives 3, the DOS code for path not found, and doesn't create
  // it. 0 means done and 5 access denied.
  EXPECT_EQ(dev::ReplaceFile("\\Data\\NEW.SHP", "x"), 3);
  fs::create_directories(drive_ + "/Data");
  EXPECT_EQ(dev::ReplaceFile("\\DATA\\NEW.SHP", "first"), 0);
  EXPECT_EQ(ReadHost(drive_ + "/Data/NEW.SHP"), "first");
  WriteHost(drive_ + "/Data/Daily.Dat", "old");
  // The length of 8 carries the zero in the middle along; contents are counted bytes, not a string
  // that ends at zero.
  EXPECT_EQ(dev::ReplaceFile("\\DATA\\DAILY.DAT", std::string("new\0data", 8)), 0);
  EXPECT_EQ(ReadHost(drive_ + "/Data/Daily.Dat"), std::string("new\0data", 8));
  // Nothing left beside the targets, and the existing spelling kept.
  EXPECT_EQ(HostEntries(drive_ + "/Data"), (std::vector<std::string>{"Daily.Dat", "NEW.SHP"}));
  EXPECT_EQ(dev::ReplaceFile("\\DATA", "x"), 5);
  EXPECT_TRUE(fs::is_directory(drive_ + "/Data"));
}

TEST_F(FilesTest, FailedReplaceLeavesTheOldFileWhole) {
  if (RunningAsRoot()) GTEST_SKIP() << "root writes into read-only folders";
  WriteHost(drive_ + "/Data/Daily.Dat", "old contents");
  // Without write permission no file can be made beside the target, so the replacement fails
  // before the old file is touched.
  fs::permissions(drive_ + "/Data", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(dev::ReplaceFile("\\DATA\\DAILY.DAT", "new"), 5);
  fs::permissions(drive_ + "/Data", fs::perms::owner_all);
  EXPECT_EQ(ReadHost(drive_ + "/Data/Daily.Dat"), "old contents");
  EXPECT_EQ(HostEntries(drive_ + "/Data"), std::vector<std::string>{"Daily.Dat"});
}

// A link at the name is replaced, never written through; and a file is
// deleted only while its name still stands for it.
TEST_F(FilesTest, ReplaceAndDeleteNeverFollowALink) {
  fs::create_directories(drive_ + "/Data");
  WriteHost(drive_ + "/Data/DAILY.DAT", "the daily file");
  fs::create_symlink(drive_ + "/Data/DAILY.DAT", drive_ + "/Data/red.res");
  // The link's name is in lower case and is still found. A write through it would change
  // DAILY.DAT, while a rename puts a new file where the link was.
  EXPECT_EQ(dev::ReplaceFile("\\DATA\\RED.RES", "planes", dev::FileSync::kUnsynced), dev::kDosOk);
  EXPECT_EQ(ReadHost(drive_ + "/Data/DAILY.DAT"), "the daily file");
  EXPECT_FALSE(fs::is_symlink(drive_ + "/Data/red.res"));
  EXPECT_EQ(ReadHost(drive_ + "/Data/red.res"), "planes");

  // The identity belongs to the file, not to the name, so it no longer fits once something else
  // takes that name.
  dev::FileId ours;
  ASSERT_TRUE(dev::IdentifyFile("\\DATA\\RED.RES", ours));
  // Someone puts a link in its place: the link and its target stay.
  fs::remove(drive_ + "/Data/red.res");
  fs::create_symlink(drive_ + "/Data/DAILY.DAT", drive_ + "/Data/red.res");
  EXPECT_FALSE(dev::DeleteFileIf("\\DATA\\RED.RES", ours));
  EXPECT_TRUE(fs::is_symlink(drive_ + "/Data/red.res"));
  EXPECT_EQ(ReadHost(drive_ + "/Data/DAILY.DAT"), "the daily file");
  // Our own file goes.
  fs::remove(drive_ + "/Data/red.res");
  ASSERT_EQ(dev::ReplaceFile("\\DATA\\RED.RES", "planes"), dev::kDosOk);
  // Identified anew, because the file written just above is not the one seen before.
  ASSERT_TRUE(dev::IdentifyFile("\\DATA\\RED.RES", ours));
  EXPECT_TRUE(dev::DeleteFileIf("\\DATA\\RED.RES", ours));
  EXPECT_FALSE(fs::exists(drive_ + "/Data/red.res"));
}

TEST_F(FilesTest, ListFilesSortedPlainFilesOnly) {
  for (const char* n : {"b.shp", "A.SHP", "c.Shp", "x.stm", ".hidden.shp", "NOEXT"})
    WriteHost(drive_ + "/Data/" + n, "x");
  // A folder whose name fits the pattern must not be listed.
  fs::create_directories(drive_ + "/Data/dir.shp");
  const std::vector<std::string> ships{"A.SHP", "b.shp", "c.Shp"};
  EXPECT_EQ(dev::ListFiles("\\DATA\\*.SHP"), ships);
  // Five of the six files: the hidden one is left out, and NOEXT counts because ".*" accepts a
  // missing extension.
  EXPECT_EQ(dev::ListFiles("\\data\\*.*").size(), 5u);
  EXPECT_EQ(dev::ListFiles("\\DATA\\*"), std::vector<std::string>{"NOEXT"});
  EXPECT_TRUE(dev::ListFiles("\\NONE\\*.SHP").empty());
  EXPECT_TRUE(dev::ListFiles("\\DATA\\").empty());
  ::setenv("WT_DRIVE_A", (drive_ + "/Data").c_str(), 1);
  // Here the drive letter leads straight to the Data folder, with no slash between it and the
  // pattern.
  EXPECT_EQ(dev::ListFiles("A:*.shp"), ships);
  EnterDrive();
  EXPECT_EQ(dev::ListFiles("data\\*.shp"), ships);
  // The working directory is already the drive, so this goes one level down, and the pattern then
  // has no folder part.
  ASSERT_EQ(::chdir("Data"), 0);
  EXPECT_EQ(dev::ListFiles("*.STM"), std::vector<std::string>{"x.stm"});
}

// The listing picks names by their literal start before the wildcard match;
// every pattern gives what matching each name of the folder in turn gives.
TEST_F(FilesTest, ListFilesAgreesWithMatchingEveryName) {
  const std::vector<std::string> names = {
      "A01C1400.00", "a01c1400.12", "A01$1400.00", "A01.024", "A01AB",       "A01ABCDEF.024",
      "A0",          "A.01",        "AB.C.D",      "ab.c",    "B53C1400.00", "X0.DAT",
      "x1.dat",      "NOEXT",       "ABC.DAT",     "AC.DAT",  "a b.txt",     "\xe9t\xe9.dat"};
  for (const std::string& n : names) WriteHost(drive_ + "/Kiv/" + n, "x");
  std::vector<std::string> sorted = HostEntries(drive_ + "/Kiv");
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    std::string ua = a, ub = b;
    for (char& c : ua) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : ub) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ua != ub ? ua < ub : a < b;
  });
  for (const char* pattern :
       {"A01?????.*", "A01?????.*  ", "a01*",   "A0",      "A0?",     "A.01",          "AB.C.*",
        "AB.*",       "*.DAT",        "x?.DAT", "A?C.DAT", "A B.TXT", "\xc9T\xc9.DAT", "\xe9*",
        "*",          "*.*",          "?",      "Z*",      "A0.*",    "A0 ",           "NOEXT.*"}) {
    std::vector<std::string> expected;
    for (const std::string& n : sorted)
      if (dev::WildcardMatch(pattern, n)) expected.push_back(n);
    EXPECT_EQ(dev::ListFiles(std::string("\\KIV\\") + pattern), expected) << pattern;
  }
}

// A folder's listing is kept between lookups, yet every change shows at
// once: ours through the services, and others' made behind their back.
TEST_F(FilesTest, KeptListingsSeeEveryChange) {
  WriteHost(drive_ + "/Kiv/A01C1400.00", "x");
  ::usleep(30000);  // the folder settles: its listing is kept from now on
  ASSERT_EQ(dev::ListFiles("\\kiv\\A01*.*"), std::vector<std::string>{"A01C1400.00"});
  EXPECT_EQ(dev::FileExists("\\kiv\\a01c1400.00"), -1);

  WriteHost(drive_ + "/Kiv/a01c1400.12", "x");  // another program's file
  EXPECT_EQ(dev::ListFiles("\\KIV\\A01*.*"),
            (std::vector<std::string>{"A01C1400.00", "a01c1400.12"}));
  EXPECT_EQ(dev::FileExists("\\KIV\\A01C1400.12"), -1);

  ::usleep(30000);
  ASSERT_EQ(dev::ListFiles("\\KIV\\*.*").size(), 2u);
  ASSERT_EQ(dev::ReplaceFile("\\KIV\\A01C1400.24", "x"), dev::kDosOk);
  EXPECT_EQ(dev::ListFiles("\\KIV\\A01*.*").size(), 3u);
  EXPECT_TRUE(dev::DeleteFile("\\KIV\\a01C1400.24"));
  EXPECT_EQ(dev::ListFiles("\\KIV\\A01*.*").size(), 2u);

  ::usleep(30000);
  ASSERT_EQ(dev::ListFiles("\\KIV\\*.*").size(), 2u);
  fs::rename(drive_ + "/Kiv/a01c1400.12", drive_ + "/Kiv/A01C1400.12");
  EXPECT_EQ(dev::ListFiles("\\KIV\\A01*.*"),
            (std::vector<std::string>{"A01C1400.00", "A01C1400.12"}));
  fs::remove(drive_ + "/Kiv/A01C1400.00");
  EXPECT_EQ(dev::FileExists("\\KIV\\a01c1400.00"), 0);

  // A killed save's temporary that turns up after the listing was kept is
  // still cleared by the next save of that file.
  ::usleep(30000);
  ASSERT_EQ(dev::ListFiles("\\KIV\\*.*").size(), 1u);
  const std::string stale = ReplacementTemporary("A01C1400.12", EndedProcessId());
  WriteHost(drive_ + "/Kiv/" + stale, "half written");
  ASSERT_EQ(dev::ReplaceFile("\\KIV\\A01C1400.12", "y"), dev::kDosOk);
  EXPECT_FALSE(fs::exists(drive_ + "/Kiv/" + stale));

  // The folder itself replaced by another of the same name.
  ::usleep(30000);
  ASSERT_EQ(dev::ListFiles("\\KIV\\*.*").size(), 1u);
  fs::rename(drive_ + "/Kiv", drive_ + "/Old");
  WriteHost(drive_ + "/kiv/B53C1400.00", "x");
  EXPECT_EQ(dev::ListFiles("\\KIV\\*.*"), std::vector<std::string>{"B53C1400.00"});
}

// A rewrite writes over a plain file of the same length where it stands
// (the same inode), and replaces anything else by a new file: a link is
// replaced, never written through; a second name keeps the old bytes.
TEST_F(FilesTest, RewriteWritesInPlaceOnlyOverAPlainFileOfThatLength) {
  const std::string data = drive_ + "/Data/";
  WriteHost(data + "precious.txt", "keep");
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;  // what stands at the name first
    bool inPlace;
  } cases[] = {
      {"SAME.RES", [](const std::string& p) { WriteHost(p, "old!"); }, true},
      {"LONG.RES", [](const std::string& p) { WriteHost(p, "older"); }, false},
      {"NONE.RES", [](const std::string&) {}, false},
      {"LINK.RES", [&](const std::string& p) { fs::create_symlink(data + "precious.txt", p); },
       false},
      {"TWIN.RES", [&](const std::string& p) { fs::create_hard_link(data + "precious.txt", p); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = data + c.name;
    c.make(path);
    struct stat before {};
    const bool existed = ::lstat(path.c_str(), &before) == 0;
    ASSERT_EQ(dev::RewriteFile(std::string("\\DATA\\") + c.name, "new!"), dev::kDosOk);
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(ReadHost(path), "new!");
    EXPECT_EQ(existed && before.st_ino == after.st_ino, c.inPlace);
  }
  EXPECT_EQ(ReadHost(data + "precious.txt"), "keep");
}

// A save killed half way leaves its temporary; the next save of that file,
// or the program's start for its own names, removes it: only the pattern's
// regular files of processes that are gone, never a link or its target.
TEST_F(FilesTest, StaleReplacementsOfEndedSavesGo) {
  const std::string data = drive_ + "/Data/";
  const pid_t gone = EndedProcessId();
  WriteHost(data + "precious.txt", "keep me");
  WriteHost(data + "A.SHP", "track");
  struct Entry {
    std::string name;
    bool removed;
  };
  const Entry entries[] = {
      {ReplacementTemporary("A.SHP", gone), true},
      {ReplacementTemporary("B.SHP", gone, 7), true},
      {ReplacementTemporary("DAILY.DAT", gone), false},    // not the pattern asked for
      {ReplacementTemporary("A.SHP", ::getpid()), false},  // this process: a save under way
      {ReplacementTemporary("A.SHP", 1), false},           // a running process
      {".A.SHP.x1-0.new", false},
      {".A.SHP.12-.new", false},
      {"A.SHP." + std::to_string(gone) + "-0.new", false},  // not hidden
  };
  for (const Entry& e : entries) WriteHost(data + e.name, "half written");
  const std::string link = ReplacementTemporary("L.SHP", gone);
  fs::create_symlink(data + "precious.txt", data + link);
  const std::string folder = ReplacementTemporary("F.SHP", gone);
  fs::create_directories(data + folder);

  EXPECT_EQ(dev::RemoveStaleReplacements("\\DATA\\", "*.SHP"), 2);
  for (const Entry& e : entries) EXPECT_EQ(fs::exists(data + e.name), !e.removed) << e.name;
  EXPECT_TRUE(fs::is_symlink(data + link));
  EXPECT_EQ(ReadHost(data + "precious.txt"), "keep me");
  EXPECT_TRUE(fs::is_directory(data + folder));
  EXPECT_EQ(ReadHost(data + "A.SHP"), "track");

  // A save clears what an earlier save of the same file left, and only that.
  WriteHost(data + ReplacementTemporary("A.SHP", gone), "half written");
  EXPECT_EQ(dev::ReplaceFile("\\DATA\\A.SHP", "new track"), dev::kDosOk);
  EXPECT_FALSE(fs::exists(data + ReplacementTemporary("A.SHP", gone)));
  EXPECT_TRUE(fs::exists(data + ReplacementTemporary("DAILY.DAT", gone)));
  EXPECT_EQ(ReadHost(data + "A.SHP"), "new track");
  // What a program killed between two of our saves left is cleared by the
  // next save, though our own saves keep the folder from being read again.
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(dev::ReplaceFile("\\DATA\\B.SHP", "track " + std::to_string(round)), dev::kDosOk);
    const std::string left = ReplacementTemporary("B.SHP", gone, round);
    WriteHost(data + left, "half written");
    ASSERT_EQ(dev::ReplaceFile("\\DATA\\B.SHP", "track"), dev::kDosOk);
    EXPECT_FALSE(fs::exists(data + left)) << round;
  }
  // The working directory when no folder is named.
  EnterDrive();
  WriteHost(drive_ + "/" + ReplacementTemporary("colors.vga", gone), "half");
  EXPECT_EQ(dev::RemoveStaleReplacements("", "colors.vga"), 1);
}

}  // namespace
