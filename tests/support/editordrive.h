// The drive wtedit starts on in the end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/tempdir.h"

// HOURS.DAT, dpath.dat naming the folder DATA\ (made, empty), and ports.MDB
// built by wtports from CSV lines of name, latitude, longitude.
inline void WriteEditorDrive(const TempDir& dir, const std::string& portsCsv) {
  dir.Write("HOURS.DAT", "\"00\",\"12\"\r\n");
  dir.Write("dpath.dat", "DATA\\\r\n");
  dir.Write("ports.csv", portsCsv);
  const std::string cmd = "cd '" + dir.path().string() + "' && '" + WT_BIN_DIR +
                          "/wtports' ports.MDB ports.csv > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::filesystem::create_directories(dir.path() / "DATA");
}
