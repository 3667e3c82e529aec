// Putting a forecast and a mask on disk through the weather file library.
// A forecast goes into the directory whole or not at all: every file is
// made in a scratch folder inside it first and renamed into place only
// when all of them are written.
#pragma once

#include <string>

#include "kit/kivar/forecast.h"
#include "kit/kivar/mask.h"

namespace kivar {

struct WriteSummary {
  size_t files = 0, products = 0, steps = 0, removed = 0;
};

bool WriteForecast(const Forecast& forecast, const std::string& dir, WriteSummary& summary,
                   std::string& error);

// LSX1 ... LSX8 and LSDAT1 ... LSDAT8 in dir.
bool WriteMask(const LandMask& mask, const std::string& dir, WriteSummary& summary,
               std::string& error);

}  // namespace kivar
