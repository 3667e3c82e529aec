// The clock setting WT_CLOCK, "YYYY-MM-DDTHH:MM:SS": one reader for every
// program that takes it (the emulated PC's clock, gdump's print file
// names). Header-only, so that a kit tool can use it without linking the
// emulated PC.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace dev {

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Days of a month of the calendar (February by the Gregorian leap rule).
inline int DaysInMonth(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[(month - 1) % 12];
}

// False when the text is missing, malformed or out of range, a day past its
// month's end included ("2024-02-30T00:00:00").
inline bool ParseClock(const char* text, DateTime& out) {
  if (!text) return false;
  DateTime t;
  char tail;
  if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                  &t.second, &tail) != 6)
    return false;
  if (t.year < 1980 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 ||
      t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59 ||
      t.day > DaysInMonth(t.year, t.month))
    return false;
  out = t;
  return true;
}

// Seconds of the civil time line, no time zone applied.
inline int64_t CivilSeconds(const DateTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  return static_cast<int64_t>(timegm(&tm));
}

}  // namespace dev
