#include "mapbkrnd/coastbank.h"

#include <cmath>

#include "devices/files.h"

namespace {

constexpr int64_t kMinimumPointFile = 200000;

int16_t Le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
int32_t Le32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

// One bank in the working directory, \kivar\ or \map\.
bool FindBank(bool detailed, CoastBankPaths& paths) {
  const std::string index = detailed ? "INDEX1.WDB" : "INDEX.WDB";
  const std::string points = detailed ? "MWDB1.ALL" : "MWDB.ALL";
  if (dev::FileExists(points)) {
    paths = {index, points};
    return true;
  }
  for (const char* dir : {"\\kivar\\", "\\map\\"}) {
    std::string p = dir + points;
    if (dev::FileExists(p) && dev::FileLength(p) >= kMinimumPointFile) {
      paths = {dir + index, p};
      return true;
    }
  }
  return false;
}

}  // namespace

bool FindCoastBank(float widthDeg, CoastBankPaths& paths) {
  return (widthDeg < 50 && FindBank(true, paths)) || FindBank(false, paths);
}

bool FindStandardCoastBank(CoastBankPaths& paths) { return FindBank(false, paths); }

void LoadCoastIndex(const std::string& indexPath, std::vector<CoastIndexRecord>& records) {
  records.assign(1, CoastIndexRecord{});
  int64_t length = dev::FileLength(indexPath);
  if (length <= 0) return;
  int64_t n = std::llround(std::nearbyint(length / 12.0));
  std::vector<uint8_t> bytes(static_cast<size_t>(n) * 12, 0);
  int16_t handle = 0, error = 0;
  dev::FileOpen(indexPath, 0, 0, handle, error);
  if (error != 0) return;
  int32_t got = 0;
  int32_t want = static_cast<int32_t>(std::min<int64_t>(length, static_cast<int64_t>(bytes.size())));
  dev::FileRead(handle, bytes.data(), want, got, error);
  dev::FileClose(handle);
  records.resize(static_cast<size_t>(n) + 1);
  for (int64_t i = 0; i < n; ++i) {
    const uint8_t* p = bytes.data() + i * 12;
    records[i + 1] = {Le32(p), Le16(p + 4), Le16(p + 6), Le16(p + 8), Le16(p + 10)};
  }
}

bool ReadCoastSegment(int16_t handle, int32_t first, int32_t last, std::vector<CoastPoint>& points) {
  points.resize(1);
  if (first < 1 || last < first) return false;
  int64_t count = static_cast<int64_t>(last) - first + 1;
  int64_t fileLength = dev::HandleLength(handle);
  if (fileLength < 0 || (static_cast<int64_t>(first) - 1 + count) * 4 > fileLength) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
  dev::FileSeek(handle, (first - 1) * 4 + 1);
  int32_t got = 0;
  int16_t error = 0;
  dev::FileRead(handle, bytes.data(), static_cast<int32_t>(bytes.size()), got, error);
  if (error != 0) return false;
  points.resize(static_cast<size_t>(count) + 1);
  for (int64_t k = 0; k < count; ++k)
    points[k + 1] = {Le16(bytes.data() + 4 * k), Le16(bytes.data() + 4 * k + 2)};
  return true;
}
