// The rounding words and the number-as-text forms of the system.
//
// Numeric text form of the data files: a leading blank (or the minus sign),
// up to 7 significant digits, no trailing zeros, no zero before the point
// (" .5"), exponent form outside 1E-4..1E7 ("1E+07"), a trailing blank.
// Reading rule: leading blanks skipped, reading stops at the first
// character that cannot belong to a number, no digits give 0.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace num {

// Nearest, halves to even.
inline int RoundEven(double v) {
  // Inside int's range the sum with 2^52 rounds as nearbyint does (the
  // default rounding, halves to even) without a call into the library:
  // contouring rounds every point it draws.
  if (std::fabs(v) < 2147483647.0) {
    const double big = std::copysign(4503599627370496.0, v);
    return static_cast<int>((v + big) - big);
  }
  if (!std::isfinite(v)) return 0;
  double r = std::nearbyint(v);
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(r);
}
inline int Floor(double v) { return RoundEven(std::floor(v)); }
inline int Trunc(double v) { return RoundEven(std::trunc(v)); }

// Digits of a single-precision value in the numeric text form, without the
// surrounding blanks: "-3.25", ".5", "12", "1E+07".
inline std::string Digits(double value) {
  float f = static_cast<float>(value);
  if (f == 0.0f || !std::isfinite(f)) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(f));
  std::string s = buf;
  std::string mant = s, exp;
  if (size_t e = s.find('E'); e != std::string::npos) {
    mant = s.substr(0, e);
    int x = std::atoi(s.c_str() + e + 1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", x < 0 ? '-' : '+', std::abs(x));
    exp = eb;
  }
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  if (mant.rfind("0.", 0) == 0) mant.erase(0, 1);
  if (mant.rfind("-0.", 0) == 0) mant.erase(1, 1);
  return mant + exp;
}

// " 12 ", "-3.25 ", " .5 "
inline std::string NumberText(double value) {
  std::string d = Digits(value);
  return (d[0] == '-' ? d : " " + d) + " ";
}

inline double ValText(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  size_t start = i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
  }
  if (!digits) return 0;
  size_t end = i;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
    if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      end = j;
    }
  }
  std::string t(s.substr(start, end - start));
  for (char& c : t)
    if (c == 'D' || c == 'd') c = 'E';
  double v = std::strtod(t.c_str(), nullptr);
  return std::isfinite(v) ? v : 0;
}

}  // namespace num
