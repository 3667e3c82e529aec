// Ship track files for end-to-end tests, in the file's own text form.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "support/tempdir.h"

struct TrackLine {
  std::string place;  // filled to 24
  double lat, lon;
  std::string dtg;
  double soa;
  std::string nav;
};

inline std::string NumberField(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  std::string s = buf;
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return (v < 0 ? "" : " ") + s + " ";
}

inline std::string TrackFile(const std::string& shipName, int classification, int lineType,
                             const std::vector<TrackLine>& points) {
  std::string s = shipName + "," + NumberField(static_cast<double>(points.size())) +
                  NumberField(classification) + NumberField(lineType) + "\r\n";
  for (const TrackLine& p : points) {
    std::string place = p.place;
    place.resize(24, ' ');
    s += place + "," + NumberField(p.lat) + "," + NumberField(p.lon) + "," + p.dtg + "," +
         NumberField(p.soa) + "," + p.nav + "\r\n";
  }
  return s;
}

// ATLANTIC STAR from New York to Lisbon on a great circle, leaving at 06:00
// on 20 December.
inline std::string AtlanticStarTrack() {
  return TrackFile("ATLANTIC STAR", 1, 1,
                   {{"NEW YORK", 40.68333, -74.03333, "12200600", 0, ""},
                    {"LISBON", 38.7, -9.15, "12271800", 16.5, "GC"}});
}

// The Atlantic crossing of the CPA and danger tests (20 to 27 December,
// New York to 39N 10W), and KARL, a storm that crosses its path.
inline std::string CrossingTrack() {
  return TrackFile("ATLANTIC STAR", 1, 1,
                   {{"NEW YORK", 40.68333, -74.03333, "12200600", 0, ""},
                    {"3900N 01000W", 39, -10, "12271412", 16.5, "GC"}});
}
constexpr const char* kKarlStorm =
    "KARL\r\n 35 ,-60 , 120 ,122112\r\n 39 ,-55 , 150 ,122212\r\n 43 ,-48 , 150 ,122312\r\n"
    " 47 ,-40 , 120 ,122412\r\n";

// WORLD1.SHP, a track from 80N 179W to 80S 179E: the chart of it is sized
// to the whole world.
inline void WriteWorldTrack(const TempDir& dir) {
  dir.Write("WORLD1.SHP", TrackFile("WORLD", 1, 1,
                                    {{"8000N 17900W", 80, -179, "01010000", 0, ""},
                                     {"8000S 17900E", -80, 179, "01200000", 20, "RH"}}));
}
