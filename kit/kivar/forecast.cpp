/*
 * Counts a forecast's files and its distinct pairs of base time and step over all products, and
 * builds field file names from such a pair.
 */
#include "kit/kivar/forecast.h"

#include <set>

namespace kivar {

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

bool FieldFileNameOf(const std::string& letters, const StepKey& key, std::string& name) {
  std::string code;
  // CodedBaseDtg is given no minute, so a base time off the full hour has to be refused before it.
  return key.base.minute == 0 && CodedBaseDtg(key.base.month, key.base.day, key.base.hour, code) &&
         FieldFileName(letters, code, key.step, name);
}

}  // namespace kivar
