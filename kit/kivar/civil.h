// Calendar arithmetic in UTC for base and valid times: whole hours on the
// proleptic Gregorian calendar, no time zones.
#pragma once

#include <cstdint>
#include <string>

namespace kivar {

struct CivilTime {
  int year = 0, month = 1, day = 1, hour = 0, minute = 0;
};

// Days since 1970-01-01 of a date, and back.
int64_t DaysFromCivil(int year, int month, int day);
CivilTime CivilFromHours(int64_t hoursSinceEpoch);
int64_t HoursSinceEpoch(const CivilTime& t);  // minutes ignored
bool ValidDate(int year, int month, int day);

// --base: "YYYY-MM-DDTHH", minutes and seconds may follow as in WT_CLOCK
// (which itself is read by dev::ParseClock); false if malformed or out of
// range.
bool ParseBaseTime(const std::string& text, CivilTime& out);
// "2026-12-24 12Z".
std::string FormatTime(const CivilTime& t);

}  // namespace kivar
