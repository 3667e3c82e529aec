// A drive for end-to-end tests of the weather overlays: colours, an empty
// coastline bank, one Atlantic route and a weather directory of its own.
#pragma once

#include <string>

#include "support/bank.h"
#include "support/palette.h"
#include "support/tempdir.h"
#include "support/tracks.h"
#include "support/weather.h"

// Colours, an empty coastline bank, an Atlantic crossing from New York to
// 39N 10W (departure and arrival DTGs) and kivar.pth naming KIVAR\.
inline void WriteAtlanticWeatherDrive(const TempDir& dir, const char* departure,
                                      const char* arrival) {
  dir.Write("colors.vga", DistinctColoursFile());
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {});
  dir.Write("ATLAN1.SHP", TrackFile("ATLANTIC STAR", 1, 1,
                                    {{"NEW YORK", 40.68333, -74.03333, departure, 0, ""},
                                     {"3900N 01000W", 39, -10, arrival, 16.5, "GC"}}));
  dir.Write("kivar.pth", "KIVAR\\\r\n");
}

// An Atlantic crossing, and a weather directory with a low moving east in
// four steps and a wind grid at 00.
inline void WriteWeatherDrive(const TempDir& dir) {
  WriteAtlanticWeatherDrive(dir, "12220600", "12271412");
  TestGrid g;
  dir.Write("KIVAR/maptxt.dat", MapTextFor(g));
  dir.Write("KIVAR/kivaprod.lst", Catalogue({kPressureRow, kWindRow}));
  const char* codes[] = {"00", "12", "24", "36"};
  for (int k = 0; k < 4; ++k)
    dir.Write(std::string("KIVAR/A01C2200.") + codes[k], PressureFile(g, LowAt(45, 310 + 10 * k)));
  dir.Write("KIVAR/AWGC2200.00", WindFile(g, 250, 35));
}
