#include "mapbkrnd/coastbank.h"

#include <algorithm>
#include <cmath>

#include "devices/files.h"

namespace {

constexpr int64_t kMinimumPointFile = 200000;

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

void LoadCoastIndex(const std::string& indexPath, std::vector<CoastIndexRecord>& records,
                    int64_t maxRecords) {
  records.assign(1, CoastIndexRecord{});
  int64_t length = dev::FileLength(indexPath);
  if (length <= 0) return;
  int64_t n = std::llround(std::nearbyint(length / static_cast<double>(kIndexRecordBytes)));
  n = std::clamp<int64_t>(n, 0, std::min(maxRecords, kMostCoastIndexRecords));
  length = std::min<int64_t>(length, n * static_cast<int64_t>(kIndexRecordBytes));
  std::vector<uint8_t> bytes(static_cast<size_t>(n) * kIndexRecordBytes, 0);
  int16_t handle = 0, error = 0;
  dev::FileOpen(indexPath, 0, 0, handle, error);
  if (error != 0) return;
  int32_t got = 0;
  int32_t want =
      static_cast<int32_t>(std::min<int64_t>(length, static_cast<int64_t>(bytes.size())));
  dev::FileRead(handle, bytes.data(), want, got, error);
  dev::FileClose(handle);
  records.resize(static_cast<size_t>(n) + 1);
  for (int64_t i = 0; i < n; ++i)
    records[i + 1] = DecodeIndexRecord(bytes.data() + i * kIndexRecordBytes);
}

bool ReadCoastSegment(int16_t handle, int32_t first, int32_t last, std::vector<CoastPoint>& points,
                      int64_t fileLength) {
  points.resize(1);
  if (first < 1 || last < first) return false;
  int64_t count = static_cast<int64_t>(last) - first + 1;
  if (fileLength < 0) fileLength = dev::HandleLength(handle);
  const int64_t pointBytes = static_cast<int64_t>(kPointBytes);
  if (fileLength < 0 || (static_cast<int64_t>(first) - 1 + count) * pointBytes > fileLength)
    return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(count * pointBytes));
  dev::FileSeek(handle, (first - 1) * static_cast<int32_t>(pointBytes) + 1);
  int32_t got = 0;
  int16_t error = 0;
  dev::FileRead(handle, bytes.data(), static_cast<int32_t>(bytes.size()), got, error);
  if (error != 0) return false;
  points.resize(static_cast<size_t>(count) + 1);
  for (int64_t k = 0; k < count; ++k)
    points[k + 1] = DecodeCoastPoint(bytes.data() + pointBytes * k);
  return true;
}

bool CoastSegmentOf(std::string_view bank, int32_t first, int32_t last,
                    std::vector<CoastPoint>& points) {
  points.resize(1);
  if (first < 1 || last < first) return false;
  const int64_t count = static_cast<int64_t>(last) - first + 1;
  const int64_t pointBytes = static_cast<int64_t>(kPointBytes);
  if ((static_cast<int64_t>(first) - 1 + count) * pointBytes > static_cast<int64_t>(bank.size()))
    return false;
  const auto* at = reinterpret_cast<const uint8_t*>(bank.data()) + (first - 1) * pointBytes;
  points.resize(static_cast<size_t>(count) + 1);
  for (int64_t k = 0; k < count; ++k) points[k + 1] = DecodeCoastPoint(at + pointBytes * k);
  return true;
}
