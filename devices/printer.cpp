#include "devices/printer.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "devices/files.h"

extern char** environ;

namespace dev {
namespace {

std::string FindLp() {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::istringstream in(path);
  for (std::string d; std::getline(in, d, ':');)
    if (!d.empty() && ::access((d + "/lp").c_str(), X_OK) == 0) return d + "/lp";
  return {};
}

// lp with the destination as its own argument: a name cannot add options.
bool SendToLp(const std::string& lp, const std::string& destination, const std::string& text) {
  char file[] = "/tmp/wtprint-XXXXXX";
  int fd = ::mkstemp(file);
  if (fd < 0) return false;
  bool wrote = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  bool ok = false;
  if (wrote) {
    std::vector<std::string> words = {"lp", "-s", "-d", destination, file};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, lp.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
  }
  ::unlink(file);
  return ok;
}

}  // namespace

std::string PrinterDestination() {
  std::string record;
  // Record 1 is all it needs.
  if (!ReadFileStart(kApplicationFile, kPrinterRecordLength, record)) return {};
  size_t a = record.find_first_not_of(' '), b = record.find_last_not_of(' ');
  record = a == std::string::npos ? std::string() : record.substr(a, b - a + 1);
  if (record.empty() || record == kPdfFilePrinter || record == kPngFilePrinter) return {};
  if (record[0] == '-' || record.find_first_of(" /\\#\t\r\n") != std::string::npos) return {};
  return record;
}

bool PrintText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  std::string destination = PrinterDestination();
  if (!destination.empty()) {
    std::string lp = FindLp();
    if (!lp.empty() && SendToLp(lp, destination, text)) return true;
  }
  std::string folder = PrintFolder();
  ::mkdir(folder.c_str(), 0777);
  std::FILE* f = std::fopen((folder + "/lpt1.txt").c_str(), "ab");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

bool PrinterWriteLine(const std::string& line) { return PrintText({line}); }

}  // namespace dev
