// The weather field files: random-access files of 10-byte records that the
// weather-data system leaves in the weather directory, and the contour cache
// the chart writes beside a scalar grid.
//
// A record is three signed 16-bit little-endian integers (code, first,
// second) and four characters (text). Record 1 of every file is the product
// header; what follows depends on the product type:
//   type 0            ContourGridFile: level range and step, geometry, values
//   types 1-4, 12     VectorGridFile: spacing, nx, ny, direction/value pairs
//   types 5-8         GraphicFile: pen moves, lines and labels in plot units
//
// Header digit strings: a 16-bit value is read as its decimal text (a minus
// sign for negative values, no sign otherwise) left-justified in 5
// characters; a single digit is 0 for a blank or any other non-digit, and a
// group of digits (such as digits 4-5) is the number its characters spell,
// read by the data files' number rule (leading blanks skipped, stops at the
// first character that cannot belong to a number). Because the text of a
// positive value has no leading zeros, only some digit strings exist: the
// Format* functions choose an encoding that reads back as asked, and fail
// with a message when none does (for instance nx below 100 in the contour
// grid's geometry record).
//
// Readers never trust the file: a header that names an impossible geometry
// is refused with a message, a file shorter than its header promises gives
// what it holds (whole rows of a grid), and nothing is ever read outside the
// bytes handed in. None of this touches the disk: readers take the file's
// bytes, writers return them; the caller reads and writes the files.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devices/numeric.h"

constexpr int kFieldRecordBytes = 10;

struct FieldRecord {
  int16_t code = 0;
  int16_t first = 0;
  int16_t second = 0;
  std::array<char, 4> text{' ', ' ', ' ', ' '};

  std::string Text() const { return std::string(text.data(), text.size()); }
  // The first four characters of s, blank-padded.
  void SetText(std::string_view s);
  bool operator==(const FieldRecord&) const = default;
};

// Record n (1-based) of a file's bytes; false when the file has no whole
// record n.
bool ReadFieldRecord(std::string_view bytes, int32_t n, FieldRecord& out);
// Whole records in the bytes (a trailing partial record is not counted).
int32_t FieldRecordCount(std::string_view bytes);
void AppendFieldRecord(std::string& bytes, const FieldRecord& r);
FieldRecord MakeFieldRecord(int16_t code, int16_t first, int16_t second,
                            std::string_view text = "");

// ---- digit strings ---------------------------------------------------------

// The 5-character field: "1250 ", "-1   ", "14437".
std::string DigitString(int16_t v);
// Digit n (1-5): 0-9, or 0 for a blank or a non-digit.
int DigitOf(int16_t v, int n);
// Digits from..from+count-1 read as one number ("5 " is 5, "-5" is -5).
int DigitGroup(int16_t v, int from, int count);
// The value whose digit string begins with digits (at most 5 characters,
// the rest blank); false when no 16-bit value has that string (a leading
// zero, more than 32767 ...).
bool ValueOfDigits(std::string_view digits, int16_t& out);

// ---- product header (record 1) -------------------------------------------

// Product types of the header. 10 draws nothing (fronts' placeholder "FRA").
enum ProductTypeCode : int {
  kTypeContourGrid = 0,
  kTypeWindBarbs = 1,
  kTypeArrows = 2,
  kTypeArrowsTurned3 = 3,
  kTypeArrowsTurned4 = 4,
  kTypeGraphic5 = 5,
  kTypeGraphic6 = 6,
  kTypeGraphicSolid = 7,   // always drawn solid
  kTypeGraphicLabels = 8,  // labels drawn at once, every second one
  kTypeNothing = 10,
  kTypeArrowsValued = 12,  // turned arrows with the value written beside them
};

// The label style row that labels a level with its whole value (988, 1012).
constexpr int kLabelStyleFullValue = 0;

struct ProductHeader {
  bool longJumps = false;     // first, digit 1 = 1: graphic lines may join points 180 deg apart
  bool solid = false;         // first, digit 2 = 1: solid line, outside the slot line styles
  int labelStyle = 0;         // first, digit 3: StyleTable row of the contour labels
  int rawType = 0;            // first, digits 4-5 as read (0-99 when written)
  int productType = 0;        // rawType, reduced by 10 when above 9 and not 12
  bool centres = true;        // second, digit 1 is 0 or blank: highs and lows are marked
  bool treatAsType8 = false;  // second, digit 2 = 1
  FieldRecord record;         // record 1 as read

  bool operator==(const ProductHeader&) const = default;
};

ProductHeader DecodeProductHeader(const FieldRecord& r);
// Uses longJumps, solid, labelStyle, rawType, centres, treatAsType8 (the
// record's code and text are kept). False, with a message, when a field is
// outside its digits (labelStyle 0-9, rawType 0-99).
bool EncodeProductHeader(const ProductHeader& h, FieldRecord& out, std::string& error);
// A header for the given raw type with every other field at its default.
ProductHeader HeaderOfType(int rawType);

// What a field file is, from its name and its header: "SYN..." names are
// observation files (never opened as records), "FRA..." draw nothing.
enum class FieldKind { ContourGrid, VectorGrid, Graphic, Observation, Nothing };
constexpr int kObservationType = -1;
// The product type a pass draws with: -1 for observations, 10 for "FRA",
// 8 when the header says so, otherwise the header's productType.
int EffectiveProductType(std::string_view fileName, const ProductHeader& h);
FieldKind KindOfType(int effectiveType);
// True when the bare name (no folder) begins with the three letters,
// without regard to case.
bool NameBegins(std::string_view fileName, std::string_view letters);

// ---- reading results -------------------------------------------------------

enum class FieldStatus {
  Ok,
  Empty,        // no header record
  WrongKind,    // the header names another kind of file
  BadGeometry,  // nx, ny or spacing impossible; nothing read
  Truncated,    // fewer records than the header promises; what is there was read
  BadRecords,   // the file ends in a partial record (it is ignored)
};

struct FieldReadResult {
  FieldStatus status = FieldStatus::Ok;
  std::string message;  // one line for the operator; empty when Ok
  bool Usable() const {
    return status == FieldStatus::Ok || status == FieldStatus::Truncated ||
           status == FieldStatus::BadRecords;
  }
};

// ---- contour grids (type 0) ------------------------------------------------

constexpr int16_t kLevelFromData = 9999;  // level min/max: take it from the data
constexpr float kAutomaticStep = 999;     // contour step: chosen from the range

// What the geometry record can state: nx in digits 1-3 and ny in digits
// 4-5 of one signed 16-bit value, so nx * 100 + ny stays at most 32767.
constexpr int kContourMinColumns = 100, kContourMaxColumns = 327, kContourMaxRows = 99;
constexpr int kContourMaxGeometry = 32767;

// Spacing of the geometry record: digits 3-4 in tenths of a degree, 12
// meaning 1.25.
float SpacingOfDigits(int tenths);
// The digits of a spacing in degrees; false when no digits read back as it
// (a spacing that is not a whole number of tenths from 0.1 to 9.9, and 1.2,
// whose digits read as 1.25).
bool SpacingDigitsOf(double degrees, int& tenths);

struct ContourGridFile {
  ProductHeader header;
  int16_t levelMin = kLevelFromData;  // record 2
  int16_t levelMax = kLevelFromData;
  std::string stepText = "999";      // record 2 text: "4", "2.5", "999"
  float levelStep = kAutomaticStep;  // stepText's value; 0 or empty reads as 1
  int smoothing = 0;                 // record 3, first, digit 2 (0 = default, 5)
  int spacingTenths = 25;            // record 3, first, digits 3-4 (12 = 1.25)
  float spacing = 2.5f;              // degrees
  bool landMask = false;             // record 3, first, digit 5 non-zero
  int nx = 0, ny = 0;                // record 3, second, digits 1-3 and 4-5
  // Row by row from row 1 (southernmost), column 1 to nx within a row:
  // values[(j - 1) * nx + (i - 1)] for grid point (i, j).
  std::vector<float> values;

  float At(int i, int j) const { return values[static_cast<size_t>((j - 1) * nx + (i - 1))]; }
};

// Record of grid point (i, j): 3 + (j - 1) * nx + i.
inline int32_t ContourGridRecord(int nx, int i, int j) { return 3 + (j - 1) * nx + i; }
// The value of a grid record, (first * 1000 + second) / 10 in 32 bits.
inline float GridValue(const FieldRecord& r) {
  return static_cast<float>(static_cast<int32_t>(r.first) * 1000 + r.second) / 10.0f;
}
// first and second for a value, tenths rounded to nearest; false when it
// does not fit (beyond about +-3.2 million).
bool EncodeGridValue(float value, int16_t& first, int16_t& second);

// Reads the whole file. The header's type is not checked (the caller
// decided from it); geometry beyond 999 x 99 points or a zero spacing is
// refused. A short file keeps its whole rows (ny shrinks) and says so.
FieldReadResult ParseContourGridFile(std::string_view bytes, ContourGridFile& out);
// header, levelMin, levelMax, stepText, smoothing, spacingTenths, landMask,
// nx, ny and values (nx * ny of them) are written; spacing and levelStep are
// derived and not read. False, with a message, when something cannot be
// written in the format (nx outside 100-327, ny outside 1-99 or nx * 100 +
// ny above 32767, spacingTenths outside 0-99, a value too large).
bool FormatContourGridFile(const ContourGridFile& grid, std::string& bytes, std::string& error);

// ---- vector grids (types 1-4, 12) ----------------------------------------

constexpr int16_t kNoDirection = 999;

struct VectorPoint {
  int16_t direction = kNoDirection;  // whole degrees the flow comes from; 999 = no data
  int16_t value = 0;                 // knots (type 1) or the value shown by the arrow
  bool operator==(const VectorPoint&) const = default;
};

struct VectorGridFile {
  ProductHeader header;
  int16_t spacingHundredths = 250;  // record 2 code
  int nx = 0, ny = 0;               // record 2 first, second
  std::vector<VectorPoint> points;  // as ContourGridFile::values

  float Spacing() const { return spacingHundredths / 100.0f; }
  const VectorPoint& At(int i, int j) const {
    return points[static_cast<size_t>((j - 1) * nx + (i - 1))];
  }
};

inline int32_t VectorGridRecord(int nx, int i, int j) { return 2 + (j - 1) * nx + i; }

// Geometry above 32767 points, or a spacing of 0 or less, is refused.
FieldReadResult ParseVectorGridFile(std::string_view bytes, VectorGridFile& out);
bool FormatVectorGridFile(const VectorGridFile& grid, std::string& bytes, std::string& error);

// ---- graphic products (types 5-8) -----------------------------------------

enum GraphicCode : int16_t {
  kGraphicMove = 0,
  kGraphicLine = 1,
  kGraphicLabel = 2,      // a new label with the record's four characters
  kGraphicLabelMore = 3,  // four more characters of the label begun last
};

struct GraphicFile {
  ProductHeader header;
  std::vector<FieldRecord> records;  // records 2 .. end, in plot coordinates

  void MoveTo(int16_t x, int16_t y) { records.push_back(MakeFieldRecord(kGraphicMove, x, y)); }
  void LineTo(int16_t x, int16_t y) { records.push_back(MakeFieldRecord(kGraphicLine, x, y)); }
  // Code 2 with the first four characters, code 3 for each further four.
  void Label(int16_t x, int16_t y, std::string_view text);
};

FieldReadResult ParseGraphicFile(std::string_view bytes, GraphicFile& out);
bool FormatGraphicFile(const GraphicFile& file, std::string& bytes, std::string& error);

// ---- contour cache ---------------------------------------------------------

enum CacheCode : int16_t {
  kCacheMove = 0,
  kCacheDraw = 1,
  kCacheLabel = 2,      // a label candidate, or "H   " / "L   " for a centre
  kCacheLabelMore = 3,  // four more characters of the label candidate before it
};

// One record of a contour cache, in plot coordinates. x is unsigned 16-bit
// (0 .. 655.35 degrees east of the reference longitude).
// Laid out as the cache file's record (on a little-endian machine), so
// that a cache is read into its records in one copy.
struct CacheRecord {
  int16_t code = kCacheMove;
  uint16_t x = 0;
  int16_t y = 0;
  std::array<char, 4> text{' ', ' ', ' ', ' '};

  std::string Text() const { return std::string(text.data(), text.size()); }
  bool IsHigh() const { return code == kCacheLabel && Text() == "H   "; }
  bool IsLow() const { return code == kCacheLabel && Text() == "L   "; }
  bool operator==(const CacheRecord&) const = default;
};
static_assert(sizeof(CacheRecord) == kFieldRecordBytes, "a cache record as the file holds it");

// x and y rounded to the nearest integer and kept inside the record's range.
// Inline: the contouring makes one for every point it draws.
// SetCacheRecord fills one in place (the contouring fills its records
// where they stand in the output, which is cheaper than copying one in).
inline void SetCacheRecord(CacheRecord& r, int16_t code, double x, double y,
                           std::string_view text = "") {
  r.code = code;
  // Inside the range first, so the rounding cannot overflow (NaN gives 0).
  const double cx = x > 0 ? (x < 65535 ? x : 65535) : 0;
  const double cy = y > -32768 ? (y < 32767 ? y : 32767) : (y <= -32768 ? -32768 : 0);
  r.x = static_cast<uint16_t>(num::RoundEven(cx));
  r.y = static_cast<int16_t>(num::RoundEven(cy));
  for (size_t i = 0; i < 4; ++i) r.text[i] = i < text.size() ? text[i] : ' ';
}

inline CacheRecord MakeCacheRecord(int16_t code, double x, double y, std::string_view text = "") {
  CacheRecord r;
  SetCacheRecord(r, code, x, y, text);
  return r;
}

// The cache name of a field file: the character five places before the
// first "." of the file name (the month of an 8.3 field name) becomes "$".
// Folders are never changed. A name of fewer than five characters before
// its dot has its first character replaced. Empty when the result would be
// the field file itself (the name already has "$" there).
std::string ContourCacheName(std::string_view fieldPath);

enum class CacheStatus { Ok, Truncated, OddRecords };
struct CacheReadResult {
  CacheStatus status = CacheStatus::Ok;
  int32_t oddRecords = 0;  // records with a code other than 0-3 (skipped)
  std::string message;
  // A cache that ends in a partial record is rebuilt from the grid.
  bool Replayable() const { return status != CacheStatus::Truncated; }
};

CacheReadResult ParseContourCache(std::string_view bytes, std::vector<CacheRecord>& out);
// The same for records a reader put in place itself, out of a file of
// fileBytes bytes (whole records of it copied into `records`).
CacheReadResult CheckContourCache(std::vector<CacheRecord>& records, size_t fileBytes);
std::string FormatContourCache(std::span<const CacheRecord> records);
void AppendCacheRecord(std::string& bytes, const CacheRecord& r);
