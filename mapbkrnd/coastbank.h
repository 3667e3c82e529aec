// The coastline data bank: an index of segment records with bounding boxes
// (INDEX.WDB / INDEX1.WDB) and a point file (MWDB.ALL / MWDB1.ALL).
// Little-endian, positions in minutes of arc, no headers.
//
// The old limits (an index of at most 32,767 bytes, segments under 16,384
// points) are not imposed here: lengths and counts are 32-bit, because the
// banks built from today's land outlines have more segments than that.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mapbkrnd/coastformat.h"

struct CoastBankPaths {
  std::string index, points;
};

// Which bank and where: the detailed bank for charts under 50 degrees wide,
// falling back to the standard one; the working directory, then "\kivar\",
// then "\map\" (there the point file must be at least 200,000 bytes).
// False when none is found.
bool FindCoastBank(float widthDeg, CoastBankPaths& paths);
// The standard bank only, in the same three places.
bool FindStandardCoastBank(CoastBankPaths& paths);

// Records 1..n in elements 1..n (element 0 unused), at most maxRecords of
// them: a bank cannot have more segments than points (and one record ends
// the list), so the caller bounds it by its point file. A missing index reads
// as empty; a trailing partial record is read as far as it goes.
constexpr int64_t kMostCoastIndexRecords = 4 * 1024 * 1024;
void LoadCoastIndex(const std::string& indexPath, std::vector<CoastIndexRecord>& records,
                    int64_t maxRecords = kMostCoastIndexRecords);

// Points first..last of an open point file into elements 1..count. False
// when the range is empty, out of the file or the read comes up short.
// fileLength: the file's length when the caller knows it, else -1.
bool ReadCoastSegment(int16_t handle, int32_t first, int32_t last, std::vector<CoastPoint>& points,
                      int64_t fileLength = -1);
// The same from a whole point file read into bank.
bool CoastSegmentOf(std::string_view bank, int32_t first, int32_t last,
                    std::vector<CoastPoint>& points);
