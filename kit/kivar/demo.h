// A synthetic forecast series for trying the system: lows and highs that
// move and deepen over the ten steps (the demo storms KARL across the
// Atlantic route and MAWAR far from every route on the fixes of the demo
// drive's storm files, a low on the Pacific route, a coastal low off the
// coastal route), winds consistent with the pressure, seas raised by the
// wind, fronts, ocean-current arrows and surface reports at the base time.
// Every catalogue name says it is synthetic.
#pragma once

#include <functional>

#include "kit/kivar/forecast.h"

namespace kivar {

// True over land; the demo keeps current arrows and ship reports at sea.
using LandTest = std::function<bool(double lat, double lon)>;

// The base time of a demo from a clock: the 00Z or 12Z cycle at or before it.
CivilTime DemoBaseFromClock(const CivilTime& clock);

// Fills out with the demo for base (00Z or 12Z). land may be empty (then
// everything counts as sea).
void BuildDemo(const CivilTime& base, const LandTest& land, Forecast& out);

// The demo's sea-level pressure in hPa, hours after 00Z of the base day
// (the demo drive's day): for tests.
double DemoPressure(double lat, double lon, double hours);

}  // namespace kivar
