// Making the demo drive with make-demo-drive.sh, as tools/demo.sh does.
#pragma once

#include <cstdlib>
#include <ostream>
#include <string>

#include "support/tempdir.h"

// Makes the demo drive in dir with the clock at `clock`; false when the
// script fails. Its messages are in make.out and make.err of dir. options:
// what goes before the drive ("--fresh").
inline bool MakeDemoDrive(const TempDir& dir, const std::string& clock, std::string* err = nullptr,
                          const std::string& options = "") {
  const std::string cmd = "WT_CLOCK='" + clock + "' sh '" + WT_SOURCE_DIR +
                          "/demo/make-demo-drive.sh' " + options + " '" + dir.path().string() +
                          "' '" + WT_BIN_DIR + "' > '" + (dir.path() / "make.out").string() +
                          "' 2> '" + (dir.path() / "make.err").string() + "'";
  const int status = std::system(cmd.c_str());
  if (err) *err = dir.Read("make.err");
  return status == 0;
}

// A day to make the demo drive on, for tests run over several: the clock
// and why that day (the test's name shows the clock).
struct DemoDay {
  const char* clock;
  const char* why;
};
inline void PrintTo(const DemoDay& d, std::ostream* os) { *os << d.clock; }
