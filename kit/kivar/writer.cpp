#include "kit/kivar/writer.h"

namespace kivar {

// The field, catalogue, map and mask files have one encoder, the weather
// file library of the overlays; until it is linked here nothing is written.
bool WriteForecast(const Forecast&, const std::string& dir, WriteSummary&, std::string& error) {
  error = "cannot write into " + dir + ": this build has no weather file writer yet";
  return false;
}

bool WriteMask(const LandMask&, const std::string& dir, WriteSummary&, std::string& error) {
  error = "cannot write into " + dir + ": this build has no weather file writer yet";
  return false;
}

}  // namespace kivar
