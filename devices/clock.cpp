#include "devices/clock.h"

#include <ctime>

#include "devices/backend.h"
#include "devices/machine.h"

namespace dev {

int64_t ElapsedMs() { return M().backend ? M().backend->ElapsedMs() : M().virtualMs; }

DateTime Now() {
  std::time_t t = static_cast<std::time_t>(M().startEpochSeconds + ElapsedMs() / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

double TimerSeconds() {
  int64_t ms = M().startEpochSeconds * 1000 + ElapsedMs();
  return static_cast<double>(ms % 86400000) / 1000.0;
}

void Delay(int ms) {
  if (ms <= 0) return;
  if (M().backend) {
    M().backend->Sleep(ms);
  } else {
    M().virtualMs += ms;
  }
}

}  // namespace dev
