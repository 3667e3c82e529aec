#include "wtedit/records/shiplist.h"

#include "devices/files.h"
#include "wtedit/records/shiptrack.h"
#include "wtedit/records/stormtrack.h"

namespace {

std::string Fit(const std::string& s, size_t width) {
  std::string out = s.substr(0, width);
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::string ShipListLine(const std::string& shipName, const std::string& departurePlace) {
  return "  " + Fit(shipName, 30) + " " + Fit(departurePlace, 20);
}

std::vector<ShipFileEntry> ListShipTrackFiles(const std::string& dataDirectory,
                                              std::vector<std::string>& skipped) {
  std::vector<ShipFileEntry> list;
  for (const std::string& name : dev::ListFiles(dataDirectory + "*.SHP")) {
    ShipTrack track;
    TrackReadResult r = ReadShipTrackSummary(dataDirectory + name, track);
    if (!TrackListable(track, r)) {
      skipped.push_back(r.message.empty() ? name + ": cannot be read" : r.message);
      continue;
    }
    const std::string& departure = track.points[0].place;
    list.push_back({name, track.shipName, departure, ShipListLine(track.shipName, departure)});
  }
  return list;
}

std::vector<StormFileEntry> ListStormTrackFiles(const std::string& dataDirectory,
                                                std::vector<std::string>& skipped) {
  std::vector<StormFileEntry> list;
  for (const std::string& name : ListStormFiles(dataDirectory)) {
    StormTrack storm;
    StormReadResult r = ReadStormTrackSummary(name, storm);
    if (!StormListable(r)) {
      skipped.push_back(r.message.empty() ? name + ": cannot be read" : r.message);
      continue;
    }
    list.push_back({name, storm.stormName, "  " + Fit(storm.stormName, 20)});
  }
  return list;
}

std::string SkippedNote(const std::vector<std::string>& skipped) {
  if (skipped.empty()) return {};
  std::string note = "Not listed: " + skipped.front();
  if (skipped.size() > 1) note += " (and " + std::to_string(skipped.size() - 1) + " more)";
  return note;
}
