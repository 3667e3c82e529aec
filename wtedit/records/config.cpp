#include "wtedit/records/config.h"

#include "devices/numeric.h"
#include "devices/textfields.h"
#include "wtedit/records/fields.h"

namespace {

bool ReadConfigText(const std::string& dosName, std::string& text) {
  bool truncated = false;
  return rec::ReadHead(dosName, kConfigReadLimit, text, truncated) == 0;
}

}  // namespace

bool ReadConfigFields(const std::string& dosName, std::vector<std::string>& fields, int count) {
  std::string text;
  if (!ReadConfigText(dosName, text)) return false;
  dev::FieldReader in(text);
  fields.clear();
  for (int i = 0; i < count; ++i) fields.push_back(in.Text());
  return true;
}

bool ReadHoursFile(HoursFile& hours) {
  std::vector<std::string> f;
  if (!ReadConfigFields("HOURS.DAT", f, 2)) return false;
  hours.synopticHour1 = f[0];
  hours.synopticHour2 = f[1];
  return true;
}

bool ReadDataPathFile(std::string& dataDirectory) {
  std::vector<std::string> f;
  if (!ReadConfigFields("dpath.dat", f, 1)) return false;
  dataDirectory = f[0];
  return true;
}

bool ReadKivarPathFile(std::string& kivarDirectory) {
  std::vector<std::string> f;
  if (!ReadConfigFields("kivar.pth", f, 1)) return false;
  kivarDirectory = f[0];
  return true;
}

bool ReadMapTextFile(const std::string& kivarDirectory, std::vector<std::string>& lines) {
  std::string text;
  lines.clear();
  if (!ReadConfigText(kivarDirectory + "maptxt.dat", text)) return false;
  rec::LineSplitter split(text);
  std::string_view line;
  while (split.Next(line)) lines.emplace_back(line);
  return true;
}

double MapTextNumber(const std::vector<std::string>& lines, int line, int column) {
  if (line < 1 || line > static_cast<int>(lines.size()) || column < 1) return 0;
  const std::string& l = lines[static_cast<size_t>(line - 1)];
  if (l.size() < static_cast<size_t>(column)) return 0;
  return num::ValText(std::string_view(l).substr(static_cast<size_t>(column - 1)));
}

float MapTextReferenceLongitude(const std::vector<std::string>& lines) {
  return static_cast<float>(MapTextNumber(lines, 6, 20) / 10);
}

float MapBoundValue(const std::string& text) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return 0;
  const size_t at = text.substr(0, 9).find_first_of("NSEWnsew");
  if (at == std::string::npos) return 0;
  float v = static_cast<float>(num::ValText(std::string_view(text).substr(0, at)));
  const char h = text[at];
  if ((h == 'S' || h == 's' || h == 'W' || h == 'w') && v != 0) v = -v;
  return v;
}

MapPanelBounds MapTextPanelBounds(const std::vector<std::string>& lines) {
  auto bound = [&](int line) {
    if (line > static_cast<int>(lines.size())) return 0.0f;
    const std::string& l = lines[static_cast<size_t>(line - 1)];
    return l.size() >= 20 ? MapBoundValue(l.substr(19)) : 0.0f;
  };
  return MapPanelBounds{bound(2), bound(3), bound(4), bound(5)};
}

std::array<int16_t, 12> MonthDaysOfYear(int year) {
  std::array<int16_t, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if ((year % 100) % 4 == 0) days[1] = 29;
  return days;
}
