#include "kit/kivar/civil.h"

#include <cstdio>

#include "devices/clocktext.h"

namespace kivar {

// Howard Hinnant's days-from-civil, valid far beyond any forecast.
int64_t DaysFromCivil(int year, int month, int day) {
  const int64_t y = year - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilTime CivilFromHours(int64_t hours) {
  int64_t days = hours >= 0 ? hours / 24 : -((-hours + 23) / 24);
  CivilTime t;
  t.hour = static_cast<int>(hours - days * 24);
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  return t;
}

int64_t HoursSinceEpoch(const CivilTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 24 + t.hour;
}

bool ValidDate(int year, int month, int day) {
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  return day <= dev::DaysInMonth(year, month);
}

bool ParseBaseTime(const std::string& text, CivilTime& out) {
  int y = 0, mo = 0, d = 0, h = 0, consumed = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d%n", &y, &mo, &d, &h, &consumed) != 4) return false;
  if (consumed != 13) return false;
  // WT_CLOCK carries minutes and seconds; they do not move the base time.
  const std::string rest = text.substr(13);
  if (!rest.empty()) {
    int mi = 0, s = 0, n = 0;
    if (std::sscanf(rest.c_str(), ":%2d:%2d%n", &mi, &s, &n) != 2 ||
        n != static_cast<int>(rest.size()) || mi > 59 || s > 59)
      return false;
  }
  if (!ValidDate(y, mo, d) || h < 0 || h > 23) return false;
  out = CivilTime{y, mo, d, h, 0};
  return true;
}

std::string FormatTime(const CivilTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02dZ", t.year, t.month, t.day, t.hour);
  return buf;
}

}  // namespace kivar
