#include "kit/kivar/forecast.h"

#include <set>

namespace kivar {

int StepIndex(long hours) {
  for (size_t k = 0; k < kForecastSteps.size(); ++k)
    if (kForecastSteps[k] == hours) return static_cast<int>(k);
  return -1;
}

size_t Forecast::FileCount() const {
  size_t n = 0;
  for (const ProductSeries& p : products) n += p.FileCount();
  return n;
}

size_t Forecast::StepCount() const {
  std::set<StepKey> steps;
  for (const ProductSeries& p : products) {
    for (auto& [k, v] : p.scalars) steps.insert(k);
    for (auto& [k, v] : p.vectors) steps.insert(k);
    for (auto& [k, v] : p.graphics) steps.insert(k);
    for (auto& [k, v] : p.observations) steps.insert(k);
  }
  return steps.size();
}

bool FieldFileName(const std::string& letters, const CivilTime& base, int stepIndex,
                   std::string& name) {
  static constexpr const char* kCodes[] = {"00", "12", "24", "36", "48",
                                           "60", "72", "96", "C0", "E4"};
  if ((base.hour != 0 && base.hour != 12) || base.minute != 0 || stepIndex < 0 || stepIndex > 9 ||
      letters.size() != 3 || base.month < 1 || base.month > 12)
    return false;
  static constexpr char kMonths[] = "123456789ABC";
  name = letters;
  name += kMonths[base.month - 1];
  name += static_cast<char>('0' + base.day / 10);
  name += static_cast<char>('0' + base.day % 10);
  name += base.hour == 12 ? '1' : '0';
  name += '0';
  name += '.';
  name += kCodes[stepIndex];
  return true;
}

}  // namespace kivar
