// Turning GRIB files into a forecast: which messages are used (known
// parameters at their level, instantaneous, at one of the ten steps),
// the grid they are all put on, and the products they make.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/kivar/forecast.h"

namespace kivar {

struct ImportOptions {
  std::optional<Area> area;  // default: what the first used message covers
  double spacing = 0;        // 0: chosen for the area
};

// Why messages were left out, each with its count, for the summary.
struct ImportReport {
  std::map<std::string, int> unknownParameters;  // "gh at isobaricInhPa 850" -> count
  std::map<std::string, int> otherSteps;         // "prmsl at 84 h" -> count
  std::map<std::string, int> notInstant;         // "tp (accum)" -> count
  std::map<std::string, int> unnamedBase;        // "prmsl from 2011-10-08 0630Z"
  std::map<std::string, int> duplicates;         // "prmsl at 72 h from 2011-10-08 00Z"
  std::vector<std::string> unpaired;             // wind components without their partner
  std::vector<std::string> notes;                // gaps filled and the like
  int messages = 0, used = 0;
};

// Progress while reading: file index from 0 and the file count.
using ImportProgress = std::function<void(size_t file, size_t files, const std::string& path)>;

// False with a one-line error naming the file for anything that stops the
// whole import (nothing is to be written then): an unreadable or non-GRIB
// file, nothing usable at all, an area that cannot be written, a message
// that does not cover the area.
bool BuildImport(const std::vector<std::string>& files, const ImportOptions& options, Forecast& out,
                 ImportReport& report, std::string& error, const ImportProgress& progress = {});

// The products an import can make, in catalogue order.
const std::vector<ProductSpec>& ImportProducts();

}  // namespace kivar
