// A drive for end-to-end tests of the weather overlays: colours, an empty
// coastline bank, one Atlantic route and a weather directory of its own.
#pragma once

#include <string>

#include "support/bank.h"
#include "support/palette.h"
#include "support/tempdir.h"
#include "support/tracks.h"
#include "support/weather.h"

// An Atlantic crossing, and a weather directory with a low moving east in
// four steps and a wind grid at 00.
inline void WriteWeatherDrive(const TempDir& dir) {
  dir.Write("colors.vga", DistinctColoursFile());
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {});
  dir.Write("ATLAN1.SHP", TrackFile("ATLANTIC STAR", 1, 1,
                                    {{"NEW YORK", 40.68333, -74.03333, "12220600", 0, ""},
                                     {"3900N 01000W", 39, -10, "12271412", 16.5, "GC"}}));
  dir.Write("kivar.pth", "KIVAR\\\r\n");
  TestGrid g;
  dir.Write("KIVAR/maptxt.dat", MapTextFor(g));
  dir.Write("KIVAR/kivaprod.lst", Catalogue({kPressureRow, kWindRow}));
  const char* codes[] = {"00", "12", "24", "36"};
  for (int k = 0; k < 4; ++k)
    dir.Write(std::string("KIVAR/A01C2200.") + codes[k], PressureFile(g, LowAt(45, 310 + 10 * k)));
  dir.Write("KIVAR/AWGC2200.00", WindFile(g, 250, 35));
}
