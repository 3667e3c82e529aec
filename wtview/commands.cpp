#include "wtview/commands.h"

#include <algorithm>
#include <cmath>

#include "colorfiles/roles.h"
#include "devices/clock.h"
#include "devices/graphics.h"
#include "devices/input.h"
#include "devices/numeric.h"
#include "devices/services.h"
#include "devices/shell.h"
#include "devices/sound.h"
#include "mapbkrnd/images.h"
#include "mapbkrnd/printchart.h"
#include "ui/keys.h"
#include "ui/ptext.h"
#include "wtview/animation.h"
#include "wtview/cpa.h"
#include "wtview/dangerlayer.h"
#include "wtview/layers.h"
#include "wtview/planprint.h"
#include "wtview/readout.h"
#include "wtview/routes.h"
#include "wtview/startup.h"
#include "wtview/weatherpanel.h"
#include "wtview/zoom.h"

namespace {

// Esc, F10 and the window's close button are taken as Alt+Q.
constexpr int kQuit = kAltQ;
constexpr int kGreyed = kChartButton.dark;

const char* const kBottomCaptions[6] = {"&IDENTIFY", "&ZOOM",  "&RESTORE",
                                        "P&OINT",    "&PRINT", "&QUIT"};
const char* const kDisplayCaptions[8] = {"&DR PTS", "&TURN PTS", "&LATLON", "&STORMS",
                                         "&CPA",    "D&AILY",    "W&X",     "DANG&ER"};

// Rows of the display panel's buttons below the chart's top: the six
// toggles 20 pixels apart, then W&X and DANG&ER set off by 6 more.
int DisplayButtonY(int top, int i) { return top - 20 + 20 * i + (i >= kToggleWeather ? 6 : 0); }

int ShipCount(const Viewer& v) { return static_cast<int>(v.ships.size()); }

// Screen pixels: the caller has the viewport reset.
void TitleBox(int y, const char* text, int textX) {
  gfx::FillBox(552, y, 618, y + 12, 8);
  gfx::Box(552, y, 618, y + 12, 14);
  gfx::Box(550, y - 2, 620, y + 14, 14);
  DrawText(text, textX, y + 10, 14, 2, 0, 7, 0);
}

void ClearPanelArea(const Viewer& v) {
  gfx::StateGuard guard;
  gfx::ResetViewport();
  gfx::FillBox(536, v.layout.chartTop - 5, 638, v.layout.screenBottom - 1, v.layout.panelColour);
}

void PlotAllShips(Viewer& v, int16_t style) {
  PlotShips(v, v.config.plotMode, 1, ShipCount(v), kRoleShipTracks, style,
            v.weather.selection.productTime);
}

// Toggles a display button whose layer can be drawn over the chart: off
// asks for a redraw without it, on draws it at once.
template <typename Draw>
void ToggleLayer(Viewer& v, DisplayToggle index, Draw draw) {
  bool& on = v.cmd.displayToggle[index];
  if (on) {
    on = false;
    v.cmd.redrawPending = true;
  } else {
    on = true;
    draw();
  }
  // The stored animation frames contain the display layers, so a change in either direction makes
  // them out of date.
  v.weather.selection.framesStale = true;
}

// The storm tracks and, for one selected ship, the CPA list. band: the
// colour behind the list's text.
void DrawStormLayer(Viewer& v, int band) {
  PlotStorms(v);
  if (ShipCount(v) == 1 && v.cmd.cpaEnabled) DrawCpaLayer(v, band);
}

// How long the bottom bar says where a page went (a key ends it sooner).
constexpr int kPrintFeedbackMs = 4000;
constexpr int kFeedbackBox = 8, kFeedbackText = 0;
constexpr size_t kFeedbackRoom = 92;  // characters of font 3 in the box

// A line in the bottom bar's place for a while, then the bar is cleared for
// its buttons. A long line keeps its head and its end (the file's name).
void ShowOnBottomBar(const Viewer& v, std::string text, int ms) {
  const ScreenLayout& l = v.layout;
  if (text.size() > kFeedbackRoom) {
    const size_t head = (kFeedbackRoom - 3) / 2;
    text = text.substr(0, head) + "..." + text.substr(text.size() - (kFeedbackRoom - 3 - head));
  }
  gfx::StateGuard guard;
  gfx::ResetViewport();
  gfx::FillBox(10, l.screenBottom - 27, 630, l.screenBottom - 1, l.panelColour);
  gfx::FillBox(40, l.screenBottom - 24, 600, l.screenBottom - 6, kFeedbackBox);
  DrawText(text, 320 - 3 * static_cast<int>(text.size()), l.screenBottom - 12, kFeedbackText, 3, 0,
           6, 0);
  dev::WaitForInput(ms);
  gfx::FillBox(10, l.screenBottom - 27, 630, l.screenBottom - 1, l.panelColour);
}

// What a print of the chart is titled with: its ships and the valid time.
std::string PrintTitle(const Viewer& v) {
  std::string title = ChartShipNames(v);
  if (title.empty()) title = "CHART";
  std::string valid = v.weather.selection.commonValidTime;
  while (!valid.empty() && valid.back() == ' ') valid.pop_back();
  if (!valid.empty()) title += " VERIFIES AT " + valid;
  return title;
}

// The CPA list stands on the chart: the storms are on, for one ship, and
// the list is not suppressed.
bool CpaListShown(const Viewer& v) {
  return v.cmd.displayToggle[kToggleStorms] && ShipCount(v) == 1 && v.cmd.cpaEnabled;
}

void PlotDailyLayer(Viewer& v) {
  PlotShips(v, kPlotDaily, 1, ShipCount(v), kRoleShipTracks, kPlotNormal,
            v.weather.selection.productTime);
}

}  // namespace

int CommandKeyCode(const std::string& key) {
  int code = KeyCode(key);
  return code == kKeyEsc || code == kKeyF10 || code == kKeyClose ? kQuit : code;
}

int MouseCommandCode(const Viewer& v, int x, int y, int& step) {
  const ScreenLayout& l = v.layout;
  const int top = l.chartTop;
  int code = 0;
  if (y > l.chartBottom) {
    const char letters[6] = {'I', 'Z', 'R', 'O', 'P', 'Q'};
    for (int k = 0; k < 6; ++k)
      if (80 + 70 * k < x && x < 150 + 70 * k) code = AltCode(letters[k]);
  }
  if (x > 550 && v.cmd.panelMode == kDisplayPanel) {
    const char letters[6] = {'D', 'T', 'L', 'S', 'C', 'A'};
    for (int i = 0; i < 6; ++i)
      if (top + 20 * i < y && y < top + 20 * (i + 1)) code = AltCode(letters[i]);
    if (top + 131 < y && y < top + 141) code = AltCode('X');
    if (top + 151 < y && y < top + 161) code = kAltE;
  }
  if (x > 550 && v.cmd.panelMode == kWeatherPanel) code = WeatherPanelCode(v, x, y, step);
  return code;
}

void DrawBottomBar(const Viewer& v) {
  const int y = v.layout.screenBottom - 23;
  for (int k = 0; k < 6; ++k) {
    bool greyed = (k == 0 && ShipCount(v) <= 1) || (k == 2 && v.cmd.zoomStatus == kZoomNone);
    DrawButton(kBottomCaptions[k], 50 + 80 * k, y, 70, 12, kChartButton, greyed ? kGreyed : 0);
  }
}

void DrawChartPanel(const Viewer& v) {
  gfx::StateGuard guard;
  gfx::ResetViewport();
  const int top = v.layout.chartTop;
  if (v.cmd.panelMode == kWeatherPanel) ClearPanelArea(v);
  TitleBox(top - 20, v.cmd.panelMode == kDisplayPanel ? "DISPLAY" : "WEATHER", 560);
  if (v.cmd.panelMode == kDisplayPanel) {
    for (int i = 1; i <= kToggleDanger; ++i) {
      const int y = DisplayButtonY(top, i);
      bool greyed = i == kToggleWeather && !v.config.weatherAvailable;
      DrawButton(kDisplayCaptions[i - 1], 550, y, 70, 12, kChartButton, greyed ? kGreyed : 0,
                 v.cmd.displayToggle[i] ? -1 : 0);
    }
  } else {
    DrawWeatherPanel(v);
  }
}

void SaveChartImage(Viewer& v, const std::string& suffix) {
  std::array<std::string, 4>& kept = v.imagesInMemory[suffix];
  kept = ScreenPlanes(v.layout.isVga);
  if (!v.imagesOnDisk) return;
  const std::vector<std::string> names = WritePlaneFiles("", suffix, kept);
  for (const std::string& name : names) {
    Viewer::WrittenImage image{name, {}, {}};
    dev::IdentifyFile(name, image.id);
    dev::StampFile(name, image.stamp);
    auto same = [&](const Viewer::WrittenImage& w) { return w.name == name; };
    auto it = std::find_if(v.imagesWritten.begin(), v.imagesWritten.end(), same);
    if (it == v.imagesWritten.end())
      v.imagesWritten.push_back(image);
    else
      *it = image;  // written anew: a new file has taken the name
  }
  if (names.size() < 4) v.cmd.imagesNotSaved = true;
}

namespace {

// Whether the four plane files of the image are still the ones this run
// wrote, so that reading them would give back the image kept in memory.
bool ImageFilesAsWritten(const Viewer& v, const std::string& suffix) {
  int same = 0;
  for (const Viewer::WrittenImage& w : v.imagesWritten) {
    if (w.name.size() < suffix.size() ||
        w.name.compare(w.name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    dev::FileStamp now;
    if (!dev::StampFile(w.name, now) || !(now == w.stamp)) return false;
    ++same;
  }
  return same == 4;
}

}  // namespace

void LoadChartImage(Viewer& v, const std::string& suffix) {
  auto kept = v.imagesInMemory.find(suffix);
  const bool have = kept != v.imagesInMemory.end();
  // What the files would give, while they are as this run wrote them.
  if (have && v.imagesOnDisk && ImageFilesAsWritten(v, suffix) &&
      RestoreScreenPlanes(kept->second, v.layout.isVga))
    return;
  if (v.imagesOnDisk && LoadScreenImage("", suffix, v.layout.isVga) == 4) return;
  if (have) RestoreScreenPlanes(kept->second, v.layout.isVga);
}

// Image, file name and region are set together, so that backgroundFile and savedRegion describe
// the same chart.
void SaveBaseImage(Viewer& v) {
  SaveChartImage(v, ".res");
  v.cmd.backgroundFile = ".res";
  v.cmd.savedRegion = v.extent;
  v.cmd.baseImageSaved = true;
}

void RedrawChart(Viewer& v, const std::string& background, bool printing) {
  if (!background.empty()) {
    const ScreenLayout& l = v.layout;
    {
      gfx::StateGuard guard;
      gfx::ResetViewport();
      gfx::FillBox(10, l.screenBottom - 27, 630, l.screenBottom - 1, l.panelColour);
      gfx::FillBox(536, l.chartTop - 5, 638, l.screenBottom - 1, l.panelColour);
    }
    LoadChartImage(v, background);
  }
  // The danger areas lie under every track, so they need the storm table
  // before the storms are drawn.
  const bool danger = DangerLayerShown(v);
  if (danger) {
    v.storms = LoadStormTable(v);
    DrawDangerAreas(v);
  }
  PlotAllShips(v, kPlotNormal);
  if (danger) DrawDangerTracks(v);
  const std::array<bool, 9>& on = v.cmd.displayToggle;
  if (on[kToggleDrPoints]) PlotAllShips(v, kPlotDrPoints);
  if (on[kToggleTurnPoints]) PlotAllShips(v, kPlotTurnPoints);
  if (on[kToggleLatLon]) DrawGridDots(v.map);
  if (on[kToggleStorms]) PlotStorms(v, !danger);
  if (on[kToggleDaily]) PlotDailyLayer(v);
  if (v.weather.selection.selectedCount > 0) DrawOverlays(v, 1, v.weather.selection.selectedCount);
  // Last: no label, barb or arrow may hide a figure of the list.
  if (CpaListShown(v)) DrawCpaLayer(v, printing ? 0 : kCpaBand);
}

ScreenLayout DrawPrintLayout(Viewer& v) {
  CommandState& c = v.cmd;
  const ScreenLayout normal = v.layout;
  c.printing = true;
  v.layout.chartRight = 620;
  v.layout.chartTop = 50;
  v.layout.chartBottom = normal.isVga ? 460 : 330;
  // The weather legend's lines take the chart's top rows; the chart keeps
  // its shape, narrower about the same middle.
  const int top = PrintChartTop(v);
  if (top > v.layout.chartTop) {
    const int width = v.layout.chartRight - v.layout.chartLeft;
    const int height = v.layout.chartBottom - v.layout.chartTop;
    const int narrower = width * (v.layout.chartBottom - top) / height;
    const int middle = (v.layout.chartLeft + v.layout.chartRight) / 2;
    v.layout.chartLeft = static_cast<int16_t>(middle - narrower / 2);
    v.layout.chartRight = static_cast<int16_t>(middle + narrower / 2);
    v.layout.chartTop = static_cast<int16_t>(top);
  }
  // The frame clears the screen and leaves the print layout's chart set.
  DrawChartFrame(v.map, v.layout, ChartFrameMode::kPrint);
  DrawCoastlines(v.map);
  DrawRouteTitle(v, true);
  DrawText(TitleText(dev::Now(), v.classificationIndex), 5, 16, 9, 1, 0, 9, 0);
  if (!v.weather.selection.commonValidTime.empty())
    DrawValidTime(v, v.weather.selection.commonValidTime, TitleBandForm::kPrint);
  RedrawChart(v, "", true);
  // The banner in the chart's lower right corner: the lower left is the
  // CPA list's, whose lines it would cover.
  const std::string banner = BannerText(v.classificationIndex);
  DrawText(banner, v.layout.chartRight - 5 - 10 * static_cast<int>(banner.size()),
           v.layout.chartBottom - 10, 9, 1, 0, 10, 0);
  DrawWeatherLegend(v, true);
  dev::SetScreenTitle(PrintTitle(v));
  return normal;
}

void EndPrintLayout(Viewer& v, const ScreenLayout& normal) {
  CommandState& c = v.cmd;
  dev::SetScreenTitle("");
  c.printing = false;
  v.layout = normal;
  c.backgroundFile = c.zoomed ? ".zom" : ".res";
  // Back to the normal layout's chart.
  SetChartWindow(v.map.chart, v.layout);
  RedrawChart(v, c.backgroundFile, false);
}

void PrintCommand(Viewer& v) {
  const ScreenLayout normal = DrawPrintLayout(v);
  const bool printed = PrintChart('C');
  EndPrintLayout(v, normal);
  // Where the page went, in gdump's words, once the next pass has drawn the
  // whole screen.
  if (printed) v.cmd.printNote = ReadPrintStatus().message;
}

void DispatchCommand(Viewer& v, int code, int step) {
  CommandState& c = v.cmd;
  switch (code) {
    case kAltG:  // CPA trace
      c.cpaTrace = !c.cpaTrace;
      break;
    case kAltM:  // memory report
      dev::RunCommand("mem /c > prn");
      break;
    case kAltD: ToggleLayer(v, kToggleDrPoints, [&] { PlotAllShips(v, kPlotDrPoints); }); break;
    case kAltT: ToggleLayer(v, kToggleTurnPoints, [&] { PlotAllShips(v, kPlotTurnPoints); }); break;
    case kAltL: ToggleLayer(v, kToggleLatLon, [&] { DrawGridDots(v.map); }); break;
    case kAltS:
      // Under the danger areas' hatch the chart is drawn again from its image.
      ToggleLayer(v, kToggleStorms, [&] {
        if (c.displayToggle[kToggleDanger])
          c.redrawPending = true;
        else
          DrawStormLayer(v, kCpaBand);
      });
      break;
    case kAltE:  // the danger areas: drawn under the tracks, so always a redraw
      c.displayToggle[kToggleDanger] = !c.displayToggle[kToggleDanger];
      if (c.displayToggle[kToggleDanger]) ReadDangerAllowances(v);
      if (c.displayToggle[kToggleStorms]) c.redrawPending = true;
      v.weather.selection.framesStale = true;
      break;
    case kAltC:  // the button shows pressed while the CPA list is suppressed
      c.cpaEnabled = !c.cpaEnabled;
      c.displayToggle[kToggleCpa] = !c.cpaEnabled;
      if (c.displayToggle[kToggleStorms]) c.redrawPending = true;
      break;
    case kAltA: ToggleLayer(v, kToggleDaily, [&] { PlotDailyLayer(v); }); break;
    case kAltY:  // the display panel
    case kAltX:  // the weather panel; the way back is always open
      if (v.config.weatherAvailable || c.panelMode == kWeatherPanel) {
        std::swap(c.panelMode, c.otherPanelMode);
        ClearPanelArea(v);
      }
      break;
    case kAltI:  // identify: more than one ship
      if (ShipCount(v) > 1) Identify(v);
      break;
    case kAltZ: Zoom(v); break;
    case kAltR:  // restore: only when zoomed
      if (c.zoomStatus != kZoomNone) Restore(v);
      break;
    case kAltO:  // the point readout
      PointReadout(v);
      c.redrawPending = true;
      break;
    case kAltP: PrintCommand(v); break;
    case kAltV:  // the passage plan of the identified ship
      PassagePlanCommand(v);
      break;
    case '$':  // a forecast step of the weather panel
      ForecastStepCommand(v, step);
      break;
    case kAltN: {  // the animation; the step it leaves is the one shown pressed
      AnimateForecast(v);
      v.weather.selection.previousHour = v.weather.selection.currentHour;
      // The chart of that step as a step press draws it: the frame's legend
      // goes, the ships' positions and the CPA are those of its time.
      c.redrawPending = true;
      break;
    }
    case kQuit: c.quitRequested = true; break;
    default:
      if (code >= -(kMaxCatalogueRows - 1) && code <= -1)  // a product of the weather panel
        ProductCommand(v, -code);
      else
        dev::Beep();
      break;
  }
}

void DrawCommandScreen(Viewer& v) {
  const ScreenLayout& l = v.layout;
  dev::MouseSetRange(639, 0, l.screenBottom, 1);
  DrawRouteTitle(v, false);
  if (!v.weather.selection.commonValidTime.empty())
    DrawValidTime(v, v.weather.selection.commonValidTime, TitleBandForm::kScreen);
  if (v.cmd.firstPass) {
    SaveBaseImage(v);
    v.cmd.firstPass = false;
  }
  // Between the date and the banner of the title line, where no chart is.
  if (v.cmd.imagesNotSaved) DrawText("CHART IMAGES COULD NOT BE SAVED", 150, 8, 11, 2, 0, 7, 0);
  if (v.cmd.panelMode == kWeatherPanel) RefreshWeatherPanel(v);
  DrawBottomBar(v);
  DrawChartPanel(v);
  if (v.cmd.panelMode == kWeatherPanel) ShowCatalogueMessage(v);
  DrawWeatherLegend(v, false);
}

void RunCommand(Viewer& v, int code, int step) {
  DispatchCommand(v, code, step);
  int16_t buttons = 0, x = 0, y = 0, events = 0;
  dev::MousePoll(buttons, x, y, events);
  if (v.cmd.redrawPending) {
    RedrawChart(v, v.cmd.backgroundFile, false);
    v.cmd.redrawPending = false;
  }
  // What a command drew over the chart (DR points, daily positions, a new
  // product) never hides the CPA list: it goes on top again.
  if (CpaListShown(v)) DrawCpaList(v, kCpaBand);
}

void CommandPass(Viewer& v) {
  DrawCommandScreen(v);
  // Said once the whole screen is drawn, for the operator at the screen.
  if (!v.cmd.printNote.empty()) {
    ShowOnBottomBar(v, v.cmd.printNote, kPrintFeedbackMs);
    v.cmd.printNote.clear();
    DrawBottomBar(v);
  }
  dev::MouseShow();
  int code = 0, step = 0;
  for (;;) {
    std::string key = dev::InKey();
    if (!key.empty()) {
      code = CommandKeyCode(key);
      if (code != 0) break;
    }
    int16_t buttons = 0, x = 0, y = 0, events = 0;
    dev::MousePoll(buttons, x, y, events);
    if (events == dev::kMouseLeftPressed) {
      code = MouseCommandCode(v, x, y, step);
      if (code != 0) break;
    }
    dev::WaitForInput(1000);
  }
  dev::MouseHide();
  RunCommand(v, code, step);
}

// The quit flag is tested between passes, so the pass that sets it still finishes, pending redraw
// included, before Shutdown runs.
void CommandLoop(Viewer& v) {
  while (!v.cmd.quitRequested) CommandPass(v);
  Shutdown(v);
}
