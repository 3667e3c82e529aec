// wtedit on files it cannot take as they stand: a ship track damaged in
// mid-route and a storm longer than the form. The form says so, and a save
// never drops what the file held without the operator's word.
#include <gtest/gtest.h>

#include "support/cells.h"
#include "support/editordrive.h"
#include "support/run.h"
#include "support/tracks.h"

namespace {

const char* const kPorts = "NORFOLK,36.95,-76.33\n";

std::string Row(const TempDir& dir, const std::string& snap, int row) {
  std::vector<std::string> cells = SnapCells(dir, snap);
  return row < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(row)] : std::string();
}

// Four points announced, the third with text for a longitude.
const char* const kDamaged =
    "BROKEN, 4  1  1 \r\n"
    "NEW YORK                , 40.68333 ,-74.03333 ,12220600, 0 ,\r\n"
    "AMBROSE LIGHT           , 40.45 ,-73.8 ,12220730, 12 ,RH\r\n"
    "3900N 01000W            , 39 ,XX ,12291412, 16.5 ,GC\r\n"
    "LISBON                  , 38.7 ,-9.15 ,12291836, 10 ,RH\r\n";

TEST(WtEditDamaged, AShipTrackReadInPartIsSaidAndNotOverwrittenUnasked) {
  TempDir dir(false);
  WriteEditorDrive(dir, kPorts);
  dir.Write("DATA/BROKE100.SHP", kDamaged);
  RunResult r = RunProgram(
      dir, "wtedit", "key ENTER\nsnap start\nkey ALT+S\nsnap ask\ntype N\nkey ESC\n", {}, "2 3");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.Read("DATA/BROKE100.SHP"), kDamaged);
  EXPECT_NE(Row(dir, "start", 24).find("line 4"), std::string::npos) << Row(dir, "start", 24);
  EXPECT_NE(Row(dir, "ask", 24).find("not read as it stands. Save (Y/N)?"), std::string::npos)
      << Row(dir, "ask", 24);

  // Y: the operator has been told; the two points the form holds are saved.
  r = RunProgram(dir, "wtedit", "key ENTER\nkey ALT+S\ntype Y\nkey ESC\n", {}, "2 3");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.Read("DATA/BROKE100.SHP").substr(0, 17), "BROKEN, 2  1  1 \r");
}

TEST(WtEditDamaged, AStormLongerThanTheFormKeepsItsLaterPositions) {
  TempDir dir(false);
  WriteEditorDrive(dir, kPorts);
  std::string storm = "LONG        \r\n";
  for (int i = 0; i < 35; ++i)
    storm += " " + std::to_string(10 + i / 5) + " ,-" + std::to_string(40 + i) + " , 50 ,12" +
             (i / 2 + 1 < 10 ? "0" : "") + std::to_string(i / 2 + 1) + (i % 2 ? "12" : "00") +
             "\r\n";
  dir.Write("DATA/STORM500.STM", storm);
  RunResult r = RunProgram(dir, "wtedit", "key ENTER\nsnap start\nkey ALT+S\nkey ESC\n", {}, "4 3");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.Read("DATA/STORM500.STM"), storm);
  EXPECT_NE(Row(dir, "start", 24).find("Positions 31 to 35 are not on the form"), std::string::npos)
      << Row(dir, "start", 24);
}

}  // namespace
