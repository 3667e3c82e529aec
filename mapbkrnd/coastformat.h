// The coastline data bank on disk, as the map background reads it and
// wtbank writes it: an index of 12-byte segment records (INDEX.WDB,
// INDEX1.WDB) and a file of 4-byte points (MWDB.ALL, MWDB1.ALL). Numbers are
// little-endian, positions minutes of arc, no headers. The last index record
// only terminates: its firstPoint is one past the last point. Header-only,
// so the kit tool includes it without linking the map background.
#pragma once

#include <cstddef>
#include <cstdint>

struct CoastIndexRecord {  // kIndexRecordBytes on disk, in this order
  int32_t firstPoint = 0;  // 1-based number of the segment's first point
  int16_t maxLat = 0, maxLon = 0, minLat = 0, minLon = 0;
};

struct CoastPoint {  // kPointBytes on disk: lat, then lon
  int16_t lat = 0;   // minutes, north positive
  int16_t lon = 0;   // minutes, east positive, -10800..10800
};

inline bool operator==(CoastPoint a, CoastPoint b) { return a.lat == b.lat && a.lon == b.lon; }

constexpr std::size_t kIndexRecordBytes = 12;
constexpr std::size_t kPointBytes = 4;

inline int16_t CoastLe16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
inline int32_t CoastLe32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

// One record or point from its bytes on disk.
inline CoastIndexRecord DecodeIndexRecord(const uint8_t* p) {
  return {CoastLe32(p), CoastLe16(p + 4), CoastLe16(p + 6), CoastLe16(p + 8), CoastLe16(p + 10)};
}
inline CoastPoint DecodeCoastPoint(const uint8_t* p) { return {CoastLe16(p), CoastLe16(p + 2)}; }
