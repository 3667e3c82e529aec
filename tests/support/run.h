// Running the real programs headless in a scratch drive, and reading what
// they leave: snapshots (PNG and text cells), the sound log, exit status.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/picture.h"
#include "support/tempdir.h"

// The clock of every run whose test does not set WT_CLOCK itself.
inline constexpr const char* kTestClock = "2026-12-22T10:30:00";

struct RunResult {
  int status = -1;
  std::string out, err;
};

// Runs BIN (from the build's bin folder) in dir with a script and extra
// environment. Only the settings given reach the program.
inline RunResult RunProgram(const TempDir& dir, const std::string& program,
                            const std::string& script,
                            const std::map<std::string, std::string>& env = {},
                            const std::string& args = "") {
  dir.Write("script.txt", script);
  std::string cmd = "cd '" + dir.path().string() + "' && env -i PATH=/usr/bin:/bin HOME=/tmp";
  std::map<std::string, std::string> all = {{"WT_DISPLAY", "headless"},
                                            {"WT_SCRIPT", "script.txt"},
                                            {"WT_EVENTS", "events.log"},
                                            {"WT_CLOCK", kTestClock},
                                            {"WT_DRIVE", dir.path().string()}};
  for (auto& [k, v] : env) all[k] = v;
  for (auto& [k, v] : all) cmd += " " + k + "='" + v + "'";
  cmd += std::string(" '") + WT_BIN_DIR + "/" + program + "' " + args + " > out.txt 2> err.txt";
  RunResult r;
  int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = dir.Read("out.txt");
  r.err = dir.Read("err.txt");
  return r;
}

// The text cells of a text-mode snapshot, rows 1-25 (index 0 unused).
inline std::vector<std::string> ReadCells(const std::string& path) {
  std::vector<std::string> rows(1);
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) rows.push_back(line);
  return rows;
}

// The script line of a left click at (x, y).
inline std::string ClickLine(int x, int y) {
  return "click " + std::to_string(x) + " " + std::to_string(y) + " left\n";
}

// What the script line "snap NAME" left in dir: the text cells of a
// text-mode screen (NAME.txt, as ReadCells gives them; only the index 0
// row when there is none) and the picture (NAME.png, a failure when it
// cannot be read).
inline std::vector<std::string> SnapText(const TempDir& dir, const std::string& name) {
  return ReadCells((dir.path() / (name + ".txt")).string());
}
inline Picture SnapPicture(const TempDir& dir, const std::string& name) {
  Picture pic;
  EXPECT_TRUE(ReadPicture((dir.path() / (name + ".png")).string(), pic)) << name;
  return pic;
}

// 0-63 VGA components as the screen shows them in 8 bits (scaled down, as
// the display does, so a pixel can be compared exactly).
inline uint32_t VgaRgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(v * 255 / 63); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

// len cells of a snapshot row from column col (1-based), as UTF-8: the
// frame and block characters take several bytes each.
inline std::string CellText(const std::vector<std::string>& rows, int row, int col, int len) {
  if (row < 0 || row >= static_cast<int>(rows.size())) return {};
  const std::string& s = rows[row];
  auto advance = [&](size_t byte) {
    ++byte;
    while (byte < s.size() && (static_cast<unsigned char>(s[byte]) & 0xC0) == 0x80) ++byte;
    return byte;
  };
  size_t start = 0;
  for (int c = 1; c < col && start < s.size(); ++c) start = advance(start);
  size_t end = start;
  for (int c = 0; c < len && end < s.size(); ++c) end = advance(end);
  return s.substr(start, end - start);
}
