// The configuration files of the working directory, which the chart viewer
// and the editor read and neither writes:
//   HOURS.DAT   the two daily report hours: "00","12"
//   dpath.dat   the data directory (the ship, storm and daily files)
//   kivar.pth   kivarDirectory, the weather-data system's tree
//   maptxt.dat  in kivarDirectory: the map description. Values are read
//               from a fixed column of a whole line: line 2-5 column 20 the
//               map panel's north, south, east and west bounds with their
//               hemisphere letters ("  45N"), line 3 and 4 column 29 the
//               grid origin and extent, line 6 column 20 the reference
//               longitude in tenths of a degree.
// Each is a few lines of text; none is read past kConfigReadLimit bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kConfigReadLimit = 8 * 1024;

// The first field of a configuration file (the field reading of
// dev::FieldReader: to a comma or the line end, quotes removed); false
// when the file is missing or unreadable.
bool ReadConfigFields(const std::string& dosName, std::vector<std::string>& fields, int count);

struct HoursFile {
  std::string synopticHour1, synopticHour2;
};
bool ReadHoursFile(HoursFile& hours);
// The first field as it stands (no backslash appended).
bool ReadDataPathFile(std::string& dataDirectory);
bool ReadKivarPathFile(std::string& kivarDirectory);

// The lines of kivarDirectory + "maptxt.dat" without their line ends;
// false when it is missing or unreadable.
bool ReadMapTextFile(const std::string& kivarDirectory, std::vector<std::string>& lines);
// The number spelled from column (1-based) of line (1-based) to the line's
// end, by the reading rule of the numeric text form; 0 for a missing line.
double MapTextNumber(const std::vector<std::string>& lines, int line, int column);
// Line 6 column 20, divided by 10.
float MapTextReferenceLongitude(const std::vector<std::string>& lines);

// The map panel region of the editor's forms, degrees.
struct MapPanelBounds {
  float north = 0, south = 0, east = 0, west = 0;
};
// Lines 2-5 from column 20: the number before the first hemisphere letter
// (N S E W, either case) among the first nine characters, negative for S
// and W. A text that starts with a sign, or has no letter there, gives 0.
MapPanelBounds MapTextPanelBounds(const std::vector<std::string>& lines);
// One bound as above, from the text of a line from its 20th character on.
float MapBoundValue(const std::string& text);

// Month lengths of the system year: February has 29 days when the year's
// last two digits are divisible by 4.
std::array<int16_t, 12> MonthDaysOfYear(int year);
