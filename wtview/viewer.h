// The chart viewer's run-time state: one context record that every module
// of the viewer is handed by reference.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "danger/danger.h"
#include "devices/files.h"
#include "devices/machine.h"
#include "mapbkrnd/chart.h"
#include "mapbkrnd/images.h"
#include "mapbkrnd/layout.h"
#include "mapbkrnd/zoombox.h"
#include "records/shiptrack.h"
#include "records/stormtrack.h"
#include "wtview/wt_plots/overlays.h"

// Read once at start-up and never changed afterwards.
// What the chart plots, from the command line: the ship tracks, the daily
// positions alone, or both. Another number plots neither.
enum PlotMode : int16_t { kPlotTracks = 2, kPlotDaily = 3, kPlotBoth = 4 };

struct ViewerConfig {
  std::string synopticHour1 = "00";  // the two daily report hours
  std::string synopticHour2 = "12";
  std::string dataDirectory;      // ship, storm and daily files; "" = current
  std::string kivarDirectory;     // the weather-data system's tree
  bool weatherAvailable = false;  // kivar.pth and maptxt.dat found; a catalogue load may clear it
  float referenceLongitude = 0;   // of the weather plot coordinates
  std::array<uint32_t, 16> paletteTable{};
  PlotMode plotMode = kPlotTracks;
  std::array<int16_t, 12> monthDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
};

// The chart banners are the classification texts of the ship track file.
inline constexpr const std::array<std::string_view, 6>& kClassificationBanner =
    kClassificationTexts;

constexpr int kMaxShips = 50;  // rows of the selected-ship table

// One row of the selected-ship table.
struct SelectedShip {
  std::string fileName;  // without the data directory
  std::string shipName;
  std::string departurePlace;
  std::string destinationPlace;  // with the trailing blanks it has in the file
  std::string departureDtg;
  std::string arrivalDtg;
  int16_t pointCount = 0;
  float totalDistance = 0;  // nm, set by the route plot
};

// The smallest rectangle holding every selected track, degrees.
struct ChartExtent {
  float north = -90, east = -360, south = 90, west = 360;
  bool dateline = false;
};

// Where the ship is at the reference time (the leg and the DR point).
struct ShipAtReference {
  int legIndex = 0;  // 0: not found
  float lat = 0, lon = 0;
};

struct LabelBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// One storm of the storm table, rebuilt by every storm plot and read by
// the CPA computation right after it.
struct StormEntry {
  StormTrack track;    // fixes in file order; longitudes + 360 when negative on a dateline chart
  int fileNumber = 0;  // 1-based place in the listing, for "#n" of an unnamed storm
  // Closest point of approach to the one selected ship.
  bool referenceFound = false;  // the storm's position at the reference time is known
  float cpaDistance = 9999999;  // nm
  float shipLat = 0, shipLon = 0, stormLat = 0, stormLon = 0;
  std::string cpaTime;     // "DD/HH"
  std::string dangerFrom;  // "DD/HH" the ship is first inside the danger area; "" never
};

// The danger layer: the allowances of DANGER.DAT and the areas last drawn,
// kept while the storms' fixes, the reference time and the allowances stay.
struct DangerAreaCache {
  std::vector<DangerFix> fixes;
  std::vector<std::vector<LatLon>> rings, outline;
  // The hatch as last drawn, for that viewport and window: runs of pixels
  // x0..x1 of the diagonals x + y = c.
  struct HatchRun {
    long c = 0;
    int x0 = 0, x1 = 0;
  };
  bool hatchMade = false;
  dev::GfxState hatchView;
  std::vector<HatchRun> hatch;
};
// A ship's hourly walk from the reference time, kept while its file, the
// reference time and where the plot met it stay the same.
struct DangerWalkCache {
  std::string fileName;
  dev::FileStamp stamp;
  std::string reference;  // "MMDDHH"
  ShipAtReference at;     // used when it was the one ship charted
  bool single = false;
  float crossesDateline = 0;
  std::vector<LatLon> hourly;
  double startHour = 0;
  std::vector<bool> inside;      // hour by hour, inside any area
  uint64_t insideVersion = ~0u;  // of the areas the flags were found for
};
struct DangerState {
  bool allowancesRead = false;
  DangerAllowances allowances;
  std::string message;                 // what was wrong with DANGER.DAT; "" when nothing
  std::vector<DangerAreaCache> areas;  // by row of the storm table
  uint64_t areasVersion = 0;           // counts the changes of `areas`
  std::vector<DangerWalkCache> walks;  // by row of the selected-ship table
};

// The display panel's toggles: the slots of CommandState::displayToggle.
enum DisplayToggle : int {
  kToggleDrPoints = 1,
  kToggleTurnPoints = 2,
  kToggleLatLon = 3,
  kToggleStorms = 4,
  kToggleCpa = 5,  // on while the CPA list is suppressed (the button shows pressed)
  kToggleDaily = 6,
  kToggleWeather = 7,
  kToggleDanger = 8,  // the storms' danger areas (with the storms shown)
};

// The panel beside the chart: the display toggles or the weather products.
enum PanelMode : int16_t { kDisplayPanel = 1, kWeatherPanel = 2 };

// The command loop's state for the whole run.
struct CommandState {
  PanelMode panelMode = kDisplayPanel;
  PanelMode otherPanelMode = kWeatherPanel;
  std::array<bool, 9> displayToggle{};  // [1..8], by DisplayToggle
  bool cpaEnabled = true;
  bool cpaTrace = false;
  bool redrawPending = false;
  bool quitRequested = false;
  std::string backgroundFile = ".res";
  bool baseImageSaved = false;
  bool printing = false;
  bool firstPass = true;
  bool zoomed = false;                // a zoomed chart is shown
  ChartExtent savedRegion;            // the start-up region, for restore
  ZoomStatus zoomStatus = kZoomNone;  // the last zoom box's outcome; none once restored
  int16_t exactRegion = 0;            // -1 after a zoom: the region is the chosen corners
  bool zoomImageSaved = false;        // the ".zom" image was written since the last restore
  SavedRect zoomBoxArea;              // the pixels under the zoom box
  bool imagesNotSaved = false;        // a chart image could not be written; say so on every pass
  std::string printNote;              // where the last page went, said once on the next pass
  int identifiedShip = 0;             // 1-based row Identify showed last; 0 before any
};

struct Viewer {
  ScreenLayout layout;
  MapBackground map;
  ViewerConfig config;
  bool mousePresent = false;
  float markerScale = 0;  // size of the track circles, window units
  int classificationIndex = 1;
  std::vector<SelectedShip> ships;
  ChartExtent extent;
  ShipAtReference shipAtReference;
  std::vector<StormEntry> storms;  // at most kMaxStormFiles
  LabelBox lastLabelBox;           // of the most recent point label, for the whole run
  WeatherState weather;            // catalogue, selection (productTime ...) and overlay pass
  CommandState cmd;
  DangerState danger;
  // Screen images this run wrote, and which files they were: only these are
  // removed at the end, and only while the names still stand for them.
  struct WrittenImage {
    std::string name;
    dev::FileId id;
    dev::FileStamp stamp;  // as our write left it
  };
  std::vector<WrittenImage> imagesWritten;
  // The chart images (".res", ".zom") as the screen held them when saved:
  // a redraw takes them while the four files are as this run wrote them,
  // or when a file is missing or short.
  std::map<std::string, std::array<std::string, 4>> imagesInMemory;  // as the plane files hold them
  // False for the batch charts: their images stay in memory, so workers
  // sharing a working folder never write each other's plane files.
  bool imagesOnDisk = true;
};
