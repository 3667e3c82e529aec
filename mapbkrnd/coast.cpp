#include <cstdlib>

#include "devices/clock.h"
#include "devices/files.h"
#include "devices/graphics.h"
#include "devices/input.h"
#include "devices/machine.h"
#include "devices/services.h"
#include "devices/sound.h"
#include "devices/video.h"
#include "mapbkrnd/chart.h"

namespace {

constexpr int kShift = 21600;
// Point files up to this size are read whole (the whole-world bank is a
// quarter of it); larger ones, drawn in part when zoomed, segment by segment.
constexpr int64_t kWholeBankBytes = 1 << 20;

[[noreturn]] void NoBank() {
  const std::string message = "The map background file MWDB.ALL was not found.";
  // The drive is where \map\ is looked for: say how to point at another.
  const std::string hint = "WT_DRIVE names the folder of the drive that holds \\MAP\\.";
  if (dev::ScreenMode() == 0) {
    dev::PrintTextAt(message, 12, 15, dev::TextAttribute(7, 0));
    dev::PrintTextAt(hint, 13, 15, dev::TextAttribute(7, 0));
  } else {
    dev::GraphicsTextAt(message, 12, 15, 15, 0);
    dev::GraphicsTextAt(hint, 13, 15, 15, 0);
  }
  dev::Beep();
  dev::Delay(5000);
  const char* drive = std::getenv("WT_DRIVE");
  dev::EndProgram(1,
                  "cannot find the coastline bank MWDB.ALL in the working directory, "
                  "\\kivar\\ or \\map\\ of the drive at \"" +
                      std::string(drive && *drive ? drive : "/") +
                      "\"; set WT_DRIVE to the folder of the drive that holds MAP/MWDB.ALL");
}

}  // namespace

bool DrawCoastBank(MapBackground& map, const CoastBankPaths& paths, int marginMin) {
  const ChartState& c = map.chart;
  dev::FileStamp bankStamp;
  const bool bankThere = dev::StampFile(paths.points, bankStamp) && bankStamp.id.regular;
  if (!bankThere || paths.points != map.coastBankPath || !(bankStamp == map.coastBankStamp)) {
    map.coastSegments.clear();
    map.coastBankBytes.clear();
    map.coastBankPath = bankThere ? paths.points : std::string();
    map.coastBankStamp = bankStamp;
    if (bankThere && bankStamp.size <= kWholeBankBytes &&
        (!dev::ReadWholeFile(paths.points, map.coastBankBytes) ||
         static_cast<int64_t>(map.coastBankBytes.size()) != bankStamp.size))
      map.coastBankBytes.clear();  // changed as it was read: segment by segment
  }
  dev::FileStamp stamp;
  dev::StampFile(paths.index, stamp);
  if (paths.index != map.coastIndexPath || !(stamp == map.coastIndexStamp) ||
      map.coastIndex.empty()) {
    // Every segment holds a point, and one record ends the list.
    const int64_t points = bankThere ? bankStamp.size / kPointBytes : 0;
    LoadCoastIndex(paths.index, map.coastIndex, points + 1);
    map.coastIndexPath = paths.index;
    map.coastIndexStamp = stamp;
  }
  // The point file is opened for the first segment not read before.
  int16_t handle = 0, error = bankThere ? 0 : dev::kDosFileNotFound;
  bool opened = false;
  auto segment = [&](int32_t first, int32_t last) -> const std::vector<CoastPoint>* {
    auto kept = map.coastSegments.find(first);
    if (kept != map.coastSegments.end()) return &kept->second;
    // Points taken from the whole file are cheaper to decode again than to keep.
    if (!map.coastBankBytes.empty())
      return CoastSegmentOf(map.coastBankBytes, first, last, map.coastPoints) ? &map.coastPoints
                                                                              : nullptr;
    if (!opened && error == 0) {
      dev::FileOpen(paths.points, 0, 0, handle, error);
      opened = error == 0;
    }
    if (!opened || !ReadCoastSegment(handle, first, last, map.coastPoints, bankStamp.size))
      return nullptr;
    return &(map.coastSegments[first] = map.coastPoints);
  };
  const bool shift = c.crossesDateline != 0;
  const int north = c.northMin + marginMin, south = c.southMin - marginMin;
  const int west = c.westMin - marginMin, east = c.eastMin + marginMin;
  const size_t n = map.coastIndex.size() - 1;
  bool finished = true;
  for (size_t i = 1; i < n; ++i) {
    const CoastIndexRecord& r = map.coastIndex[i];
    if (r.maxLat > south && r.minLat < north) {
      int a = r.maxLon, b = r.minLon;
      if (shift && a < 0) a += kShift;
      if (shift && b < 0) b += kShift;
      const std::vector<CoastPoint>* seg =
          a > west && b < east ? segment(r.firstPoint, map.coastIndex[i + 1].firstPoint - 1)
                               : nullptr;
      if (seg) {
        const std::vector<CoastPoint>& p = *seg;
        int penLon = p[1].lon, penLat = p[1].lat;
        if (shift && penLon < 0) penLon += kShift;
        for (size_t k = 2; k < p.size(); ++k) {
          int lon = p[k].lon;
          if (shift && lon < 0) lon += kShift;
          if (std::abs(lon - penLon) < 5400) gfx::Line(penLon, penLat, lon, p[k].lat, 1);
          penLon = lon;
          penLat = p[k].lat;
        }
      }
    }
    if (dev::KeyWaiting() && dev::InKey() == "\x1b") {
      finished = false;
      break;
    }
  }
  if (opened) dev::FileClose(handle);
  return finished;
}

void DrawCoastlines(MapBackground& map) {
  CoastBankPaths paths;
  if (!FindCoastBank(map.chart.widthDeg, paths)) NoBank();
  DrawCoastBank(map, paths);
}

void DrawPreviewCoastlines(MapBackground& map) {
  CoastBankPaths paths;
  if (!FindStandardCoastBank(paths)) NoBank();
  DrawCoastBank(map, paths, 0);
}
