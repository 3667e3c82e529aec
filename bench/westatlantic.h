// The redraw benchmarks' western Atlantic: ships of twenty points each from
// 10 to 19 December, and a viewer on them with its base image saved, as a
// chart program has it when its loop starts.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "devices/machine.h"
#include "devices/services.h"
#include "devices/video.h"
#include "wtview/commands.h"

namespace bench {

// SHIP0.SHP .. SHIPn-1.SHP in dir, each a degree or two north of the last.
inline void WriteWestAtlanticShips(const std::filesystem::path& dir, int ships) {
  for (int s = 0; s < ships; ++s) {
    std::ofstream out(dir / ("SHIP" + std::to_string(s) + ".SHP"), std::ios::binary);
    out << "SHIP " << s << ", 20  1  1 \r\n";
    for (int p = 0; p < 20; ++p) {
      char line[128];
      std::snprintf(line, sizeof line, "P%-23d, %g ,%g ,12%02d%02d00, 15 ,%s\r\n", p,
                    25.0 + s * 2 + (p % 3), -75.0 + p * 3, 10 + p / 2, (p % 2) * 12,
                    p % 2 ? "GC" : "RH");
      out << line;
    }
  }
}

// The machine started afresh (its clock as it is set), VGA, the first
// `ships` ships selected and the chart of 60N 80W to 10N 0 drawn and saved.
inline void StartWestAtlanticViewer(Viewer& v, int ships) {
  dev::ResetMachine();
  v.layout = VgaLayout();
  dev::SetScreenMode(12);
  dev::SetClipRect(640, 0, 479, 0);
  for (int s = 0; s < ships; ++s) {
    SelectedShip ship;
    ship.fileName = "SHIP" + std::to_string(s) + ".SHP";
    ship.shipName = "SHIP " + std::to_string(s);
    v.ships.push_back(ship);
  }
  SetChartRegion(v.map.chart, v.layout, 60, -80, 10, 0, 0);
  DrawChartFrame(v.map, v.layout, ChartFrameMode::kScreen);
  SaveBaseImage(v);
}

}  // namespace bench
