// wtview, the chart display program.
#include <string>

#include "devices/files.h"
#include "devices/input.h"
#include "devices/machine.h"
#include "devices/services.h"
#include "devices/video.h"
#include "ui/adapter.h"
#include "wtview/commands.h"
#include "wtview/routes.h"
#include "wtview/ships.h"
#include "wtview/startup.h"

int main(int argc, char** argv) {
  dev::StartMachine("wtview");
  std::string tail;
  for (int i = 1; i < argc; ++i) tail += std::string(" ") + argv[i];

  Viewer viewer;
  if (!TestAdapter(viewer)) AdapterErrorScreen();
  viewer.mousePresent = dev::MouseInit() != 0;
  ReadConfiguration(viewer);

  ClearViewerTextScreen();
  viewer.config.plotMode = PlotModeFromTail(tail);
  ClearViewerTextScreen();
  dev::CloseAllFiles();

  const int ships = SelectShips(viewer, viewer.config.plotMode);

  viewer.classificationIndex = 1;
  dev::SetScreenMode(viewer.layout.screenMode);
  if (viewer.mousePresent) viewer.mousePresent = dev::MouseInit() != 0;
  ChartExtent e = ComputeChartExtent(viewer);
  SetChartRegion(viewer.map.chart, viewer.layout, e.north, e.east, e.south, e.west, 0);
  viewer.map.chart.referenceLongitude = viewer.config.referenceLongitude;
  ApplyPalette(viewer.config);
  viewer.markerScale = MarkerScale(viewer.map.chart, viewer.layout);
  DrawChartFrame(viewer.map, viewer.layout, 0);
  DrawCoastlines(viewer.map);
  PlotShips(viewer, viewer.config.plotMode, 1, ships, 13, kPlotNormal,
            viewer.weather.selection.productTime);
  DrawTitleLine(viewer);
  CommandLoop(viewer);
}
