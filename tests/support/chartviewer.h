// A chart program's viewer for the drawing tests: the machine started
// fresh with its clock at a given moment, the VGA chart mode, and the chart
// on a region.
#pragma once

#include <cstdlib>

#include "devices/machine.h"
#include "devices/services.h"
#include "devices/video.h"
#include "mapbkrnd/chart.h"
#include "wtview/viewer.h"

// clock: WT_CLOCK's form ("2026-12-22T10:00:00"), for the start only.
inline void StartChartViewer(Viewer& v, const char* clock, float north, float west, float south,
                             float east) {
  setenv("WT_CLOCK", clock, 1);
  dev::ResetMachine();
  unsetenv("WT_CLOCK");
  v = Viewer{};
  v.layout = VgaLayout();
  dev::SetScreenMode(12);
  dev::SetClipRect(640, 0, 479, 0);
  SetChartRegion(v.map.chart, v.layout, north, west, south, east, 0);
  SetChartWindow(v.map.chart, v.layout);
}
