// The weather overlays against the usual tools, side by side in one run,
// on the sea-level pressure of the real GFS sample (Debian's
// python-grib-doc, examples/gfs.grb: a 144 x 73 grid at 2.5 degrees):
//   (a) contouring the field file into its cache, a whole process, against
//       gdal_contour -i 400 on the same grid
//   (b) the contouring alone, in-process, at 2.5, 0.5, 0.25 and 0.1 degrees
//       (the field upsampled), against GDAL's contour generator
//   (c) replaying the cache onto a chart
//   (d) a whole chart with isobars, centres and wind barbs rendered
//       headless to a PNG by wtview, against NCL and GMT drawing the same
//   (f) the same chart with 3,000 unrelated files in the weather folder
// Medians of repeated runs; ratios are ours / theirs. The comparison tools
// come from sh tools/install-bench-deps.sh; a missing one is reported and
// its line skipped. With --before, the programs of another build (its bin
// folder: an earlier commit built elsewhere) are timed beside ours in the
// same loop, run for run, for the whole charts of (d) and (f).
// --contouring stops after (b); --animation runs (e) alone.
//   wt_weather_bench [--before BINDIR] [--contouring] [--animation] [GFS.grb]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifdef WT_HAVE_GDAL
#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>
#endif

#include "bench/timing.h"
#include "devices/graphics.h"
#include "devices/input.h"
#include "devices/machine.h"
#include "devices/services.h"
#include "devices/video.h"
#include "kit/kivar/grib.h"
#include "kit/kivar/units.h"
#include "mapbkrnd/chart.h"
#include "mapbkrnd/images.h"
#include "wtview/animation.h"
#include "wtview/commands.h"
#include "wtview/wt_plots/contour.h"
#include "wtview/wt_plots/overlays.h"
#include "wxfiles/catalogfiles.h"
#include "wxfiles/fieldfile.h"
#include "wxfiles/fieldnames.h"
#include "wxfiles/maptext.h"

extern char** environ;

namespace {

using bench::Median;
using bench::TimeMs;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A global field, row 1 the southernmost, west to east from 0E.
struct Field {
  int nx = 0, ny = 0;
  double spacing = 0;
  std::vector<float> values;  // south first
  float At(int i, int j) const { return values[static_cast<size_t>(j) * nx + i]; }
};

// The first field of that name in the file, through kivar's reader; false
// unless it is a regular global grid.
bool ReadGribField(const std::string& path, const char* shortName, Field& f, double scale) {
  bool taken = false;
  auto want = [&](const kivar::GribIdentity& id) {
    if (taken || id.shortName != shortName) return false;
    return taken = true;
  };
  kivar::GribFileResult result;
  std::string error;
  if (!kivar::ReadGribFile(path, want, result, error) || result.fields.empty()) return false;
  const std::vector<kivar::LatitudeRow>& rows = result.fields.front().rows;
  if (rows.size() < 2 || rows.front().lons.size() < 2) return false;
  f.nx = static_cast<int>(rows.front().lons.size());
  f.ny = static_cast<int>(rows.size());
  f.spacing = rows.front().lons[1] - rows.front().lons[0];
  if (f.nx * f.spacing <= 359) return false;
  f.values.clear();
  for (const kivar::LatitudeRow& row : rows) {
    if (row.values.size() != static_cast<size_t>(f.nx)) return false;
    for (float v : row.values) f.values.push_back(static_cast<float>(v * scale));
  }
  return true;
}

// Bilinear, periodic in longitude.
Field Upsample(const Field& f, double spacing) {
  Field g;
  g.spacing = spacing;
  g.nx = static_cast<int>(std::lround(360 / spacing));
  g.ny = static_cast<int>(std::lround(180 / spacing)) + 1;
  g.values.resize(static_cast<size_t>(g.nx) * g.ny);
  for (int j = 0; j < g.ny; ++j) {
    double y = j * spacing / f.spacing;
    int j0 = std::min(static_cast<int>(y), f.ny - 2);
    double fy = y - j0;
    for (int i = 0; i < g.nx; ++i) {
      double x = i * spacing / f.spacing;
      int i0 = static_cast<int>(x) % f.nx, i1 = (i0 + 1) % f.nx;
      double fx = x - std::floor(x);
      double v = (1 - fy) * ((1 - fx) * f.At(i0, j0) + fx * f.At(i1, j0)) +
                 fy * ((1 - fx) * f.At(i0, j0 + 1) + fx * f.At(i1, j0 + 1));
      g.values[static_cast<size_t>(j) * g.nx + i] = static_cast<float>(v);
    }
  }
  return g;
}

// Median milliseconds of each of several works, run in turn so that the
// machine's load falls alike on all of them.
std::vector<double> TimeInTurn(int runs, const std::vector<std::function<void()>>& works) {
  std::vector<std::vector<double>> t(works.size());
  for (int k = 0; k < runs; ++k)
    for (size_t w = 0; w < works.size(); ++w) {
      auto a = Clock::now();
      works[w]();
      t[w].push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    }
  std::vector<double> medians;
  for (std::vector<double>& v : t) medians.push_back(Median(std::move(v)));
  return medians;
}

// Runs a program with its output thrown away; the exit status.
int Run(const std::vector<std::string>& args, const fs::path& cwd = {},
        const std::vector<std::string>& env = {}) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) envStore.push_back(*e);
  for (const std::string& e : env) envStore.push_back(e);
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Have(const std::string& program) { return Run({"sh", "-c", "command -v " + program}) == 0; }

void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string FieldFile(const Field& f, int spacingTenths) {
  ContourGridFile c;
  c.header = HeaderOfType(kTypeContourGrid);
  c.stepText = "4";
  c.smoothing = 5;
  c.spacingTenths = spacingTenths;
  c.nx = f.nx;
  c.ny = f.ny;
  c.values = f.values;
  std::string bytes, error;
  if (!FormatContourGridFile(c, bytes, error))
    std::fprintf(stderr, "field file: %s\n", error.c_str());
  return bytes;
}

// The grid as an ESRI ASCII grid (north first) in pascals, for gdal_contour.
std::string AsciiGrid(const Field& f) {
  std::string s = "ncols " + std::to_string(f.nx) + "\nnrows " + std::to_string(f.ny) +
                  "\nxllcorner " + std::to_string(-f.spacing / 2) + "\nyllcorner " +
                  std::to_string(-90 - f.spacing / 2) + "\ncellsize " + std::to_string(f.spacing) +
                  "\n";
  char buf[32];
  for (int j = f.ny - 1; j >= 0; --j) {
    for (int i = 0; i < f.nx; ++i) {
      std::snprintf(buf, sizeof buf, "%.1f ", f.At(i, j) * 100.0);
      s += buf;
    }
    s += "\n";
  }
  return s;
}

std::vector<CacheRecord> Contour(const Field& f, ContourStats* stats = nullptr) {
  ContourGridFile g;
  g.header = HeaderOfType(kTypeContourGrid);
  g.levelStep = 4;
  g.smoothing = 5;
  g.spacing = static_cast<float>(f.spacing);
  g.nx = f.nx;
  g.ny = f.ny;
  g.values = f.values;
  std::vector<CacheRecord> out;
  ContourStats s = ContourFieldGrid(g, 0, -90, LandTest{}, out);
  if (stats) *stats = s;
  return out;
}

#ifdef WT_HAVE_GDAL
// GDAL's generator on the same grid and interval, into a memory layer:
// the grid is put in once, Run contours it.
class GdalContourer {
 public:
  explicit GdalContourer(const Field& f) {
    ds_ = GDALCreate(GDALGetDriverByName("MEM"), "", f.nx, f.ny, 1, GDT_Float32, nullptr);
    double gt[6] = {-f.spacing / 2, f.spacing, 0, 90 + f.spacing / 2, 0, -f.spacing};
    GDALSetGeoTransform(ds_, gt);
    std::vector<float> north(f.values.size());
    for (int j = 0; j < f.ny; ++j)
      std::copy_n(&f.values[static_cast<size_t>(f.ny - 1 - j) * f.nx], f.nx,
                  &north[static_cast<size_t>(j) * f.nx]);
    band_ = GDALGetRasterBand(ds_, 1);
    ok_ = GDALRasterIO(band_, GF_Write, 0, 0, f.nx, f.ny, north.data(), f.nx, f.ny, GDT_Float32, 0,
                       0) == CE_None;
  }
  ~GdalContourer() { GDALClose(ds_); }
  bool Ready() const { return ok_; }
  int Lines() const { return lines_; }
  void Run() {
    GDALDatasetH vds = GDALCreate(GDALGetDriverByName("Memory"), "", 0, 0, 0, GDT_Unknown, nullptr);
    OGRLayerH layer = GDALDatasetCreateLayer(vds, "contour", nullptr, wkbLineString, nullptr);
    OGRFieldDefnH id = OGR_Fld_Create("ID", OFTInteger), elev = OGR_Fld_Create("ELEV", OFTReal);
    OGR_L_CreateField(layer, id, 0);
    OGR_L_CreateField(layer, elev, 0);
    OGR_Fld_Destroy(id);
    OGR_Fld_Destroy(elev);
    const char* options[] = {"LEVEL_INTERVAL=4", "ID_FIELD=0", "ELEV_FIELD=1", nullptr};
    GDALContourGenerateEx(band_, layer, options, nullptr, nullptr);
    lines_ = static_cast<int>(OGR_L_GetFeatureCount(layer, TRUE));
    GDALClose(vds);
  }

 private:
  GDALDatasetH ds_ = nullptr;
  GDALRasterBandH band_ = nullptr;
  bool ok_ = false;
  int lines_ = 0;
};
#endif

void Line(const char* what, double ours, double theirs, const char* them) {
  if (theirs > 0)
    std::printf("%-46s %9.2f ms   %-16s %9.2f ms   ratio %.3f\n", what, ours, them, theirs,
                ours / theirs);
  else
    std::printf("%-46s %9.2f ms   %-16s %12s\n", what, ours, them, "(not installed)");
}

// The NCL script of the chart: isobars every 4 hPa with labels, highs and
// lows, 10 m wind barbs, coastlines, over the same region, to a PNG.
const char* kNclScript = R"(
p = asciiread("prmsl.txt", (/NY, NX/), "float")
u = asciiread("u.txt", (/NY, NX/), "float")
v = asciiread("v.txt", (/NY, NX/), "float")
lat = fspan(-90, 90, NY)
lon = fspan(0, 357.5, NX)
lat@units = "degrees_north"
lon@units = "degrees_east"
p!0 = "lat"
p!1 = "lon"
p&lat = lat
p&lon = lon
copy_VarCoords(p, u)
copy_VarCoords(p, v)
wks = gsn_open_wks("png", "ncl-chart")
res = True
res@gsnDraw = False
res@gsnFrame = False
res@mpMinLatF = 15
res@mpMaxLatF = 65
res@mpMinLonF = -80
res@mpMaxLonF = 0
res@cnLevelSpacingF = 4
res@cnLineLabelsOn = True
res@cnLowLabelsOn = True
res@cnHighLabelsOn = True
res@cnInfoLabelOn = False
plot = gsn_csm_contour_map(wks, p, res)
vres = True
vres@gsnDraw = False
vres@gsnFrame = False
vres@vcGlyphStyle = "WindBarb"
vres@vcRefLengthF = 0.02
vres@vcMinDistanceF = 0.02
vres@gsnLeftString = ""
vres@gsnRightString = ""
barbs = gsn_csm_vector(wks, u, v, vres)
overlay(plot, barbs)
draw(plot)
frame(wks)
)";

// The field moved east by `columns` (a stand-in for the next forecast step).
Field Shifted(const Field& f, int columns) {
  Field g = f;
  for (int j = 0; j < f.ny; ++j)
    for (int i = 0; i < f.nx; ++i)
      g.values[static_cast<size_t>(j) * f.nx + (i + columns) % f.nx] = f.At(i, j);
  return g;
}

// A wind barb grid of u and v in knots.
std::string WindFileOf(const Field& u, const Field& v) {
  VectorGridFile w;
  w.header = HeaderOfType(kTypeWindBarbs);
  w.spacingHundredths = static_cast<int16_t>(std::lround(u.spacing * 100));
  w.nx = u.nx;
  w.ny = u.ny;
  for (size_t k = 0; k < u.values.size(); ++k)
    w.points.push_back({kivar::FromDirection(u.values[k], v.values[k]),
                        static_cast<int16_t>(std::lround(std::hypot(u.values[k], v.values[k])))});
  std::string bytes, error;
  FormatVectorGridFile(w, bytes, error);
  return bytes;
}

// (e): ten steps of three products (pressure, wind, and the wind speed as a
// second contoured field), rendered as animation frames with their caches
// present, and one frame loaded as the player loads it.
void AnimationBench(const fs::path& dir, const Field& slp, const Field& u, const Field& v) {
  const fs::path drive = dir / "anim";
  fs::create_directories(drive / "KIV");
  fs::current_path(drive);
  MapTextContents mt;
  Write(drive / "KIV/maptxt.dat", FormatMapText(mt));
  Write(drive / "KIV/kivaprod.lst", FormatKivaprod({{"SEA LEVEL PRESSURE", "A01?????.*", "&SLP"},
                                                    {"WIND 10M", "AWG?????.*", "&WIND"},
                                                    {"WIND SPEED", "B53?????.*", "S&PEED"}}));
  for (int k = 0; k < kFieldSteps; ++k) {
    const std::string tail = std::string("A0800.") + kFieldStepTable[k + 1].hourCode;
    Field p = Shifted(slp, k), uk = Shifted(u, k), vk = Shifted(v, k), speed = uk;
    for (size_t n = 0; n < speed.values.size(); ++n)
      speed.values[n] = std::hypot(uk.values[n], vk.values[n]);
    Write(drive / ("KIV/A01" + tail), FieldFile(p, 25));
    Write(drive / ("KIV/AWG" + tail), WindFileOf(uk, vk));
    Write(drive / ("KIV/B53" + tail), FieldFile(speed, 25));
  }
  dev::ResetMachine();
  dev::SetScreenMode(12);
  dev::SetClipRect(640, 0, 479, 0);
  Viewer viewer;
  viewer.layout = VgaLayout();
  viewer.config.kivarDirectory = "KIV\\";
  SetChartRegion(viewer.map.chart, viewer.layout, 65, -80, 15, 0, -1);
  SetChartWindow(viewer.map.chart, viewer.layout);
  SaveBaseImage(viewer);
  WeatherState& w = viewer.weather;
  LoadProductCatalogue("KIV\\", 12, w.catalogue);
  ScanForecastFiles("KIV\\", w.catalogue, w.scan, 2011);
  for (int p = 1; p <= 3; ++p) SelectProduct(p, w.scan, w.selection, 2026);
  RecomputeStepAvailability(w.catalogue, w.scan, w.selection);
  auto animate = [&] {
    w.selection.framesStale = true;
    dev::PushKey(dev::ExtendedKey(dev::kScanF10));  // leaves after the first frame shown
    AnimateForecast(viewer);
    w.selection.currentHour = 1;
  };
  animate();  // writes the caches
  const double ten = TimeMs(7, animate);
  const double load = TimeMs(201, [&] { LoadScreenImage("KIV\\", FrameSuffix(3), true); });
  std::printf("\n(e) animation, 3 products x 10 steps, caches present (%d frames)\n",
              w.frames.frameCount);
  std::printf("  %-44s %9.2f ms   %.2f ms a frame\n", "rendering the frames", ten,
              ten / std::max(1, w.frames.frameCount));
  std::printf("  %-44s %9.3f ms\n", "loading one frame while playing", load);
  for (int k = 0; k < 3000; ++k) Write(drive / "KIV" / ("X" + std::to_string(k) + ".DAT"), "x");
  const double tenFull = TimeMs(7, animate);
  std::printf("  %-44s %9.2f ms\n", "the frames, 3,000 unrelated files in the folder", tenFull);
  fs::current_path(dir);
}

}  // namespace

int main(int argc, char** argv) {
  std::string gfs = "/usr/share/doc/python-grib-doc/examples/gfs.grb", before;
  bool contouringOnly = false, animationOnly = false;
  for (int k = 1; k < argc; ++k) {
    if (std::string(argv[k]) == "--before" && k + 1 < argc)
      before = argv[++k];
    else if (std::string(argv[k]) == "--contouring")
      contouringOnly = true;
    else if (std::string(argv[k]) == "--animation")
      animationOnly = true;
    else
      gfs = argv[k];
  }
  Field slp;
  if (!ReadGribField(gfs, "prmsl", slp, 0.01)) {
    std::fprintf(stderr,
                 "wt_weather_bench: no global prmsl in %s (apt-get install python-grib-doc)\n",
                 gfs.c_str());
    return 1;
  }
  Field u, v;
  const bool wind = ReadGribField(gfs, "10u", u, kivar::kKnotsPerMetrePerSecond) &&
                    ReadGribField(gfs, "10v", v, kivar::kKnotsPerMetrePerSecond);
  const fs::path dir = fs::temp_directory_path() / "wt-weather-bench";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::printf("GFS sea-level pressure %d x %d at %.2f deg from %s\n\n", slp.nx, slp.ny, slp.spacing,
              gfs.c_str());
  if (animationOnly) {
    if (wind) AnimationBench(dir, slp, u, v);
    return 0;
  }

  // (a) whole processes.
  const fs::path field = dir / "A01A0800.72", map = dir / "maptxt.dat", cache = dir / "A01$0800.72";
  Write(field, FieldFile(slp, 25));
  MapTextContents mt;
  Write(map, FormatMapText(mt));
  Write(dir / "grid.asc", AsciiGrid(slp));
  const std::string tool = std::string(WT_BIN_DIR) + "/wx_contour_file";
  const double ourProcess = TimeMs(21, [&] {
    if (Run({tool, field.string(), map.string(), cache.string()}) != 0)
      std::fprintf(stderr, "wx_contour_file failed\n");
  });
  double gdalProcess = 0;
  if (Have("gdal_contour"))
    gdalProcess = TimeMs(21, [&] {
      fs::remove_all(dir / "gdal");
      Run({"gdal_contour", "-q", "-i", "400", (dir / "grid.asc").string(),
           (dir / "gdal").string()});
    });
  std::printf("(a) whole process, grid to contours on disk\n");
  Line("  contour 2.5 deg into the cache", ourProcess, gdalProcess, "gdal_contour");

  // (b) in-process, three grid sizes.
  std::printf("\n(b) contouring in-process (ours: smoothed, labelled, with centres)\n");
  for (double s : {2.5, 0.5, 0.25, 0.1}) {
    Field f = s == slp.spacing ? slp : Upsample(slp, s);
    ContourStats st;
    std::vector<CacheRecord> recs;
    const int runs = s >= 2 ? 31 : s >= 0.2 ? 7 : 5;
    double ours = 0, theirs = 0;
    int lines = 0;
#ifdef WT_HAVE_GDAL
    // Run for run, so that the machine's changes of pace fall on both.
    GDALAllRegister();
    GdalContourer gdal(f);
    if (gdal.Ready()) {
      const std::vector<double> ms =
          TimeInTurn(runs, {[&] { recs = Contour(f, &st); }, [&] { gdal.Run(); }});
      ours = ms[0];
      theirs = ms[1];
      lines = gdal.Lines();
    }
#endif
    if (ours == 0) ours = TimeMs(runs, [&] { recs = Contour(f, &st); });
    char what[96];
    std::snprintf(what, sizeof what, "  %.2f deg, %d x %d, %d contours, %zu records", s, f.nx, f.ny,
                  st.contours, recs.size());
    Line(what, ours, theirs, "GDAL generator");
    std::printf("  %46s %9.1f ns a grid point (GDAL: %d lines, %.1f ns a point)\n", "",
                ours * 1e6 / (static_cast<double>(f.nx) * f.ny), lines,
                theirs * 1e6 / (static_cast<double>(f.nx) * f.ny));
    // The records, to compare builds byte for byte; and those of the field
    // rounded to tenths, whose plateaus and values on a level are the hard
    // cases of the passes over the grid.
    char name[64];
    std::snprintf(name, sizeof name, "contours-%.2f.cache", s);
    Write(dir / name, FormatContourCache(recs));
    Field rounded = f;
    for (float& x : rounded.values) x = std::round(x * 10) / 10;
    std::snprintf(name, sizeof name, "contours-%.2f-rounded.cache", s);
    Write(dir / name, FormatContourCache(Contour(rounded)));
  }

  if (contouringOnly) return 0;

  // (c) replay onto a chart of the North Atlantic.
  std::vector<CacheRecord> records = Contour(slp);
  dev::ResetMachine();
  dev::SetScreenMode(12);
  dev::SetClipRect(640, 0, 479, 0);
  ScreenLayout layout = VgaLayout();
  ChartState chart;
  SetChartRegion(chart, layout, 65, -80, 15, 0, -1);
  SetOverlayWindow(chart, layout);
  OverlayPass pass;
  pass.span = 80;
  const double replayAtlantic =
      TimeMs(201, [&] { ReplayContourCache(pass, layout, records, 3, 1, 4); });
  SetChartRegion(chart, layout, 85, -180, -85, 180, -1);
  SetOverlayWindow(chart, layout);
  pass.span = 360;
  const double replayWorld =
      TimeMs(201, [&] { ReplayContourCache(pass, layout, records, 3, 1, 16); });
  std::printf("\n(c) cache replay, %zu records\n", records.size());
  std::printf("  %-44s %9.3f ms\n", "North Atlantic chart", replayAtlantic);
  std::printf("  %-44s %9.3f ms\n", "whole world chart", replayWorld);

  // (d) whole charts to PNG.
  const fs::path drive = dir / "drive";
  fs::create_directories(drive / "KIVAR");
  for (const char* f : {"INDEX.WDB", "MWDB.ALL"})
    fs::copy_file(fs::path(WT_BIN_DIR) / ".." / "map" / f, drive / f,
                  fs::copy_options::overwrite_existing);
  Write(
      drive / "ATLAN1.SHP",
      "ATLANTIC STAR, 2  1  1 \r\nNEW YORK                , 40.68333 ,-74.03333 ,10080600, 0 ,\r\n"
      "3900N 01000W            , 39 ,-10 ,10131412, 16.5 ,GC\r\n");
  Write(drive / "kivar.pth", "KIVAR\\\r\n");
  Write(drive / "KIVAR/maptxt.dat", FormatMapText(mt));
  std::vector<CatalogueRow> rows = {{"SEA LEVEL PRESSURE", "A01?????.*", "&SLP"}};
  Write(drive / "KIVAR/A01A0800.72", FieldFile(slp, 25));
  if (wind) {
    Write(drive / "KIVAR/AWGA0800.72", WindFileOf(u, v));
    rows.push_back({"WIND 10M", "AWG?????.*", "&WIND"});
  }
  Write(drive / "KIVAR/kivaprod.lst", FormatKivaprod(rows));
  Write(drive / "script.txt",
        "key ENTER\nkey ALT+X\nclick 585 70 left\nclick 585 90 left\nclick 605 181 left\n"
        "snap chart\nkey ESC\n");
  const std::vector<std::string> env = {"WT_DISPLAY=headless", "WT_SCRIPT=script.txt",
                                        "WT_DRIVE=" + drive.string(),
                                        "WT_CLOCK=2011-10-08T06:00:00"};
  const std::string wtview = std::string(WT_BIN_DIR) + "/wtview";
  const std::string wtviewBefore = before.empty() ? "" : before + "/wtview";
  // Both builds contour into the same cache name; each cold run removes it.
  auto cold = [&](const std::string& program) {
    return [&, program] {
      fs::remove(drive / "KIVAR/A01$0800.72");
      Run({program}, drive, env);
    };
  };
  auto warm = [&](const std::string& program) {
    return [&, program] { Run({program}, drive, env); };
  };
  std::vector<std::function<void()>> colds = {cold(wtview)}, warms = {warm(wtview)};
  if (!before.empty()) {
    colds.push_back(cold(wtviewBefore));
    warms.push_back(warm(wtviewBefore));
  }
  const std::vector<double> coldMs = TimeInTurn(11, colds);
  Run({wtview}, drive, env);  // the cache in place for the warm runs
  const std::vector<double> warmMs = TimeInTurn(21, warms);
  const double chartCold = coldMs[0], chartWarm = warmMs[0];
  double ncl = 0, gmt = 0;
  if (Have("ncl") && wind) {
    auto table = [](const Field& f) {
      std::string s;
      char buf[32];
      for (float x : f.values) {
        std::snprintf(buf, sizeof buf, "%.2f\n", x);
        s += buf;
      }
      return s;
    };
    Write(dir / "prmsl.txt", table(slp));
    Write(dir / "u.txt", table(u));
    Write(dir / "v.txt", table(v));
    Write(dir / "chart.ncl", "NX = " + std::to_string(slp.nx) + "\nNY = " + std::to_string(slp.ny) +
                                 "\n" + kNclScript);
    ncl = TimeMs(5, [&] { Run({"ncl", "-Q", "-n", "chart.ncl"}, dir); });
  }
  if (Have("gmt")) {
    Write(dir / "prmsl.xyz", [&] {
      std::string s;
      char buf[64];
      for (int j = 0; j < slp.ny; ++j)
        for (int i = 0; i < slp.nx; ++i) {
          std::snprintf(buf, sizeof buf, "%g %g %.1f\n", i * slp.spacing, -90 + j * slp.spacing,
                        slp.At(i, j));
          s += buf;
        }
      return s;
    }());
    Run({"gmt", "xyz2grd", "prmsl.xyz", "-Gprmsl.nc", "-R0/357.5/-90/90", "-I2.5"}, dir);
    Write(dir / "chart.sh",
          "gmt begin gmt-chart png\n"
          "gmt coast -R-80/0/15/65 -JQ-40/16c -W0.5p -Ba10 \n"
          "gmt grdcontour prmsl.nc -C4 -A8 -T+l\n"
          "gmt end\n");
    gmt = TimeMs(5, [&] { Run({"sh", "chart.sh"}, dir); });
  }
  std::printf(
      "\n(d) a whole chart to PNG (wtview: start, ship list, chart, isobars,\n"
      "    centres%s, snapshot; NCL and GMT: isobars with labels and coastlines)\n",
      wind ? ", wind barbs" : "");
  Line("  wtview, contouring into the cache", chartCold, ncl, "NCL");
  Line("  wtview, from the cache", chartWarm, ncl, "NCL");
  Line("  wtview, contouring into the cache", chartCold, gmt, "GMT");
  if (!before.empty()) {
    Line("  wtview, contouring into the cache", chartCold, coldMs[1], "before");
    Line("  wtview, from the cache", chartWarm, warmMs[1], "before");
  }

  // (f) the weather folder grown by files of no product, on a copy of the
  // drive, timed in turn with the plain one.
  const fs::path crowded = dir / "crowded";
  fs::copy(drive, crowded, fs::copy_options::recursive);
  for (int k = 0; k < 3000; ++k) Write(crowded / "KIVAR" / ("X" + std::to_string(k) + ".DAT"), "x");
  auto crowdedRun = [&](const std::string& program) {
    return [&, program] { Run({program}, crowded, env); };
  };
  std::vector<std::function<void()>> fullRuns = {warm(wtview), crowdedRun(wtview)};
  if (!before.empty()) {
    fullRuns.push_back(warm(wtviewBefore));
    fullRuns.push_back(crowdedRun(wtviewBefore));
  }
  const std::vector<double> fullMs = TimeInTurn(21, fullRuns);
  std::printf("\n(f) the chart from the cache, 3,000 unrelated files in the weather folder\n");
  Line("  wtview, 3,000 more files", fullMs[1], fullMs[0], "without them");
  if (!before.empty()) Line("  before, 3,000 more files", fullMs[3], fullMs[2], "without them");
  if (wind) AnimationBench(dir, slp, u, v);
  double nclTen = 0;
  if (Have("ncl") && wind) {
    std::string script =
        "NX = " + std::to_string(slp.nx) + "\nNY = " + std::to_string(slp.ny) + "\n" + kNclScript;
    // The same chart ten times in one process, as ten frames.
    const size_t drawAt = script.find("draw(plot)");
    script = script.substr(0, drawAt) + "do k = 1, 10\n  draw(plot)\n  frame(wks)\nend do\n";
    Write(dir / "frames.ncl", script);
    nclTen = TimeMs(3, [&] { Run({"ncl", "-Q", "-n", "frames.ncl"}, dir); });
    std::printf("  %-44s %9.2f ms   %.2f ms a frame\n", "NCL: the chart ten times, one process",
                nclTen, nclTen / 10);
  }
  std::printf("\nfiles in %s\n", dir.c_str());
  return 0;
}
