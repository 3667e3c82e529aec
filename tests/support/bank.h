// Tiny coastline banks for tests: segments of (lat, lon) points in minutes,
// written with their true bounds and the terminating record.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/tempdir.h"

struct Segment {
  std::vector<std::pair<int, int>> points;  // lat, lon minutes
};

inline void Put16(std::string& s, int v) {
  s += static_cast<char>(v & 255);
  s += static_cast<char>((v >> 8) & 255);
}
inline void Put32(std::string& s, int v) {
  Put16(s, v & 0xFFFF);
  Put16(s, (v >> 16) & 0xFFFF);
}

inline void WriteBank(const TempDir& dir, const std::string& index, const std::string& pointsName,
                      const std::vector<Segment>& segments) {
  std::string idx, pts;
  int first = 1;
  for (const Segment& s : segments) {
    int maxLat = -32768, maxLon = -32768, minLat = 32767, minLon = 32767;
    for (auto [lat, lon] : s.points) {
      maxLat = std::max(maxLat, lat), minLat = std::min(minLat, lat);
      maxLon = std::max(maxLon, lon), minLon = std::min(minLon, lon);
      Put16(pts, lat);
      Put16(pts, lon);
    }
    Put32(idx, first);
    Put16(idx, maxLat), Put16(idx, maxLon), Put16(idx, minLat), Put16(idx, minLon);
    first += static_cast<int>(s.points.size());
  }
  Put32(idx, first);
  idx += std::string(8, '\0');
  dir.Write(index, idx);
  dir.Write(pointsName, pts);
}
