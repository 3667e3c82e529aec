#include "wxfiles/fieldfile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "devices/numeric.h"

namespace {

int16_t Int16At(std::string_view bytes, size_t at) {
  auto lo = static_cast<uint8_t>(bytes[at]);
  auto hi = static_cast<uint8_t>(bytes[at + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

void AppendInt16(std::string& bytes, uint16_t v) {
  bytes.push_back(static_cast<char>(v & 0xFF));
  bytes.push_back(static_cast<char>(v >> 8));
}

bool Fits16(long v) { return v >= -32768 && v <= 32767; }

// Record 1, or the Empty result.
bool ReadHeader(std::string_view bytes, ProductHeader& header, FieldReadResult& result) {
  FieldRecord r;
  if (!ReadFieldRecord(bytes, 1, r)) {
    result.status = FieldStatus::Empty;
    result.message = "the field file has no header record";
    return false;
  }
  header = DecodeProductHeader(r);
  return true;
}

// Notes a trailing partial record unless a worse fault was noted.
void NotePartial(std::string_view bytes, FieldReadResult& result) {
  if (bytes.size() % kFieldRecordBytes != 0 && result.status == FieldStatus::Ok) {
    result.status = FieldStatus::BadRecords;
    result.message = "the field file ends in a partial record";
  }
}

// How many whole rows of nx points follow `headerRecords` records.
int WholeRows(std::string_view bytes, int headerRecords, int nx, int ny, FieldReadResult& result) {
  int32_t points = std::max<int32_t>(0, FieldRecordCount(bytes) - headerRecords);
  int rows = static_cast<int>(std::min<int64_t>(ny, points / nx));
  if (rows < ny) {
    result.status = FieldStatus::Truncated;
    result.message = "the field file holds " + std::to_string(rows) + " of its " +
                     std::to_string(ny) + " grid rows";
  }
  return rows;
}

bool Refuse(std::string& error, const std::string& why) {
  error = why;
  return false;
}

}  // namespace

void FieldRecord::SetText(std::string_view s) {
  for (size_t i = 0; i < text.size(); ++i) text[i] = i < s.size() ? s[i] : ' ';
}

bool ReadFieldRecord(std::string_view bytes, int32_t n, FieldRecord& out) {
  if (n < 1 || n > FieldRecordCount(bytes)) return false;
  size_t at = static_cast<size_t>(n - 1) * kFieldRecordBytes;
  out.code = Int16At(bytes, at);
  out.first = Int16At(bytes, at + 2);
  out.second = Int16At(bytes, at + 4);
  for (size_t i = 0; i < 4; ++i) out.text[i] = bytes[at + 6 + i];
  return true;
}

int32_t FieldRecordCount(std::string_view bytes) {
  return static_cast<int32_t>(std::min<size_t>(bytes.size() / kFieldRecordBytes, INT32_MAX));
}

void AppendFieldRecord(std::string& bytes, const FieldRecord& r) {
  AppendInt16(bytes, static_cast<uint16_t>(r.code));
  AppendInt16(bytes, static_cast<uint16_t>(r.first));
  AppendInt16(bytes, static_cast<uint16_t>(r.second));
  bytes.append(r.text.data(), r.text.size());
}

FieldRecord MakeFieldRecord(int16_t code, int16_t first, int16_t second, std::string_view text) {
  FieldRecord r;
  r.code = code;
  r.first = first;
  r.second = second;
  r.SetText(text);
  return r;
}

// ---- digit strings ---------------------------------------------------------

std::string DigitString(int16_t v) {
  std::string s = std::to_string(v);
  s.resize(5, ' ');
  return s;
}

int DigitOf(int16_t v, int n) {
  if (n < 1 || n > 5) return 0;
  char c = DigitString(v)[static_cast<size_t>(n - 1)];
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

int DigitGroup(int16_t v, int from, int count) {
  if (from < 1 || from > 5 || count < 1) return 0;
  std::string s = DigitString(v).substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
  return num::Trunc(num::ValText(s));
}

bool ValueOfDigits(std::string_view digits, int16_t& out) {
  if (digits.empty() || digits.size() > 5) return false;
  std::string d(digits);
  while (!d.empty() && d.back() == ' ') d.pop_back();
  if (d.empty() || d == "-") return false;
  for (size_t i = 0; i < d.size(); ++i)
    if (!(d[i] >= '0' && d[i] <= '9') && !(i == 0 && d[i] == '-')) return false;
  long v = std::strtol(d.c_str(), nullptr, 10);
  if (!Fits16(v)) return false;
  if (DigitString(static_cast<int16_t>(v)) != (d + std::string(5 - d.size(), ' '))) return false;
  out = static_cast<int16_t>(v);
  return true;
}

// ---- product header --------------------------------------------------------

ProductHeader DecodeProductHeader(const FieldRecord& r) {
  ProductHeader h;
  h.record = r;
  h.longJumps = DigitOf(r.first, 1) == 1;
  h.solid = DigitOf(r.first, 2) == 1;
  h.labelStyle = DigitOf(r.first, 3);
  h.rawType = DigitGroup(r.first, 4, 2);
  h.productType = h.rawType > 9 && h.rawType != kTypeArrowsValued ? h.rawType - 10 : h.rawType;
  h.centres = DigitOf(r.second, 1) == 0;
  h.treatAsType8 = DigitOf(r.second, 2) == 1;
  return h;
}

bool EncodeProductHeader(const ProductHeader& h, FieldRecord& out, std::string& error) {
  if (h.labelStyle < 0 || h.labelStyle > 9)
    return Refuse(error, "label style " + std::to_string(h.labelStyle) + " is not one digit");
  if (h.rawType < 0 || h.rawType > 99)
    return Refuse(error, "product type " + std::to_string(h.rawType) + " is not two digits");
  out = h.record;
  // Digit 1 must not be a zero (a positive value has no leading zero), and
  // any digit but 1 means "no long jumps".
  out.first = static_cast<int16_t>((h.longJumps ? 1 : 2) * 10000 + (h.solid ? 1 : 0) * 1000 +
                                   h.labelStyle * 100 + h.rawType);
  // Digit 1 read as 0 when it is the minus sign, so -1 is "centres, type 8".
  if (h.centres)
    out.second = h.treatAsType8 ? -1 : 0;
  else
    out.second = h.treatAsType8 ? 11 : 10;
  return true;
}

ProductHeader HeaderOfType(int rawType) {
  ProductHeader h;
  h.rawType = rawType;
  std::string ignored;
  EncodeProductHeader(h, h.record, ignored);
  return DecodeProductHeader(h.record);
}

bool NameBegins(std::string_view fileName, std::string_view letters) {
  size_t slash = fileName.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  if (name.size() < letters.size()) return false;
  for (size_t i = 0; i < letters.size(); ++i) {
    char a = name[i], b = letters[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

int EffectiveProductType(std::string_view fileName, const ProductHeader& h) {
  if (NameBegins(fileName, "SYN")) return kObservationType;
  if (NameBegins(fileName, "FRA")) return kTypeNothing;
  if (h.treatAsType8) return kTypeGraphicLabels;
  return h.productType;
}

FieldKind KindOfType(int type) {
  switch (type) {
    case kObservationType: return FieldKind::Observation;
    case kTypeContourGrid: return FieldKind::ContourGrid;
    case kTypeWindBarbs:
    case kTypeArrows:
    case kTypeArrowsTurned3:
    case kTypeArrowsTurned4:
    case kTypeArrowsValued: return FieldKind::VectorGrid;
    case kTypeGraphic5:
    case kTypeGraphic6:
    case kTypeGraphicSolid:
    case kTypeGraphicLabels: return FieldKind::Graphic;
    default: return FieldKind::Nothing;
  }
}

// ---- contour grids ---------------------------------------------------------

float SpacingOfDigits(int tenths) { return tenths == 12 ? 1.25f : static_cast<float>(tenths) / 10; }

bool SpacingDigitsOf(double degrees, int& tenths) {
  constexpr double kEps = 1e-6;
  if (!std::isfinite(degrees)) return false;  // NaN passes every comparison below
  if (std::fabs(degrees - 1.25) < kEps) {
    tenths = 12;
    return true;
  }
  const double t = std::round(degrees * 10);
  if (std::fabs(degrees * 10 - t) >= kEps || t < 1 || t > 99 || t == 12) return false;
  tenths = static_cast<int>(t);
  return true;
}

bool EncodeGridValue(float value, int16_t& first, int16_t& second) {
  if (!std::isfinite(value)) return false;
  double tenths = std::nearbyint(static_cast<double>(value) * 10);
  if (std::fabs(tenths) > 32767.0 * 1000 + 999) return false;
  auto t = static_cast<int64_t>(tenths);
  first = static_cast<int16_t>(t / 1000);
  second = static_cast<int16_t>(t % 1000);
  return true;
}

FieldReadResult ParseContourGridFile(std::string_view bytes, ContourGridFile& out) {
  FieldReadResult result;
  out = ContourGridFile{};
  if (!ReadHeader(bytes, out.header, result)) return result;
  FieldRecord levels, geometry;
  if (!ReadFieldRecord(bytes, 2, levels) || !ReadFieldRecord(bytes, 3, geometry)) {
    result.status = FieldStatus::Truncated;
    result.message = "the contour grid ends before its geometry record";
    out.nx = out.ny = 0;
    return result;
  }
  out.levelMin = levels.first;
  out.levelMax = levels.second;
  out.stepText = levels.Text();
  double step = num::ValText(out.stepText);
  out.levelStep = step == 0 ? 1.0f : static_cast<float>(step);
  out.smoothing = DigitOf(geometry.first, 2);
  out.spacingTenths = DigitGroup(geometry.first, 3, 2);
  out.spacing = SpacingOfDigits(out.spacingTenths);
  out.landMask = DigitOf(geometry.first, 5) != 0;
  out.nx = DigitGroup(geometry.second, 1, 3);
  out.ny = DigitGroup(geometry.second, 4, 2);
  if (out.nx < 1 || out.ny < 1 || out.spacing <= 0) {
    result.status = FieldStatus::BadGeometry;
    result.message = "the contour grid header names " + std::to_string(out.nx) + " x " +
                     std::to_string(out.ny) + " points at " + num::Digits(out.spacing) + " degrees";
    out.nx = out.ny = 0;
    return result;
  }
  out.ny = WholeRows(bytes, 3, out.nx, out.ny, result);
  out.values.resize(static_cast<size_t>(out.nx) * static_cast<size_t>(out.ny));
  FieldRecord r;
  for (size_t k = 0; k < out.values.size(); ++k) {
    ReadFieldRecord(bytes, static_cast<int32_t>(k) + 4, r);
    out.values[k] = GridValue(r);
  }
  NotePartial(bytes, result);
  return result;
}

bool FormatContourGridFile(const ContourGridFile& grid, std::string& bytes, std::string& error) {
  bytes.clear();
  FieldRecord header;
  if (!EncodeProductHeader(grid.header, header, error)) return false;
  if (grid.nx < kContourMinColumns || grid.nx > kContourMaxColumns || grid.ny < 1 ||
      grid.ny > kContourMaxRows || grid.nx * 100 + grid.ny > kContourMaxGeometry)
    return Refuse(error, "a contour grid of " + std::to_string(grid.nx) + " x " +
                             std::to_string(grid.ny) +
                             " points cannot be written: nx must be 100-327 and ny 1-99, with "
                             "nx * 100 + ny at most 32767");
  if (grid.smoothing < 0 || grid.smoothing > 9)
    return Refuse(error, "smoothing " + std::to_string(grid.smoothing) + " is not one digit");
  if (grid.spacingTenths < 1 || grid.spacingTenths > 99)
    return Refuse(error, "a spacing of " + std::to_string(grid.spacingTenths) +
                             " tenths of a degree cannot be written (1-99)");
  if (grid.values.size() != static_cast<size_t>(grid.nx) * static_cast<size_t>(grid.ny))
    return Refuse(error,
                  "the grid holds " + std::to_string(grid.values.size()) + " values, not nx * ny");
  if (grid.stepText.size() > 4)
    return Refuse(error, "the contour step \"" + grid.stepText + "\" is longer than 4 characters");
  int16_t geometryFirst = 0;
  char digits[8];
  std::snprintf(digits, sizeof digits, "1%d%02d%d", grid.smoothing, grid.spacingTenths,
                grid.landMask ? 1 : 0);
  ValueOfDigits(digits, geometryFirst);
  AppendFieldRecord(bytes, header);
  AppendFieldRecord(bytes, MakeFieldRecord(0, grid.levelMin, grid.levelMax, grid.stepText));
  AppendFieldRecord(
      bytes, MakeFieldRecord(0, geometryFirst, static_cast<int16_t>(grid.nx * 100 + grid.ny)));
  for (float v : grid.values) {
    FieldRecord r;
    if (!EncodeGridValue(v, r.first, r.second)) {
      bytes.clear();
      return Refuse(error, "the grid value " + num::Digits(v) + " cannot be written");
    }
    AppendFieldRecord(bytes, r);
  }
  return true;
}

// ---- vector grids ----------------------------------------------------------

FieldReadResult ParseVectorGridFile(std::string_view bytes, VectorGridFile& out) {
  FieldReadResult result;
  out = VectorGridFile{};
  if (!ReadHeader(bytes, out.header, result)) return result;
  FieldRecord geometry;
  if (!ReadFieldRecord(bytes, 2, geometry)) {
    result.status = FieldStatus::Truncated;
    result.message = "the vector grid ends before its geometry record";
    return result;
  }
  out.spacingHundredths = geometry.code;
  out.nx = geometry.first;
  out.ny = geometry.second;
  if (out.nx < 1 || out.ny < 1 || out.spacingHundredths < 1 ||
      static_cast<int64_t>(out.nx) * out.ny > 32767) {
    result.status = FieldStatus::BadGeometry;
    result.message = "the vector grid header names " + std::to_string(out.nx) + " x " +
                     std::to_string(out.ny) + " points at " +
                     std::to_string(out.spacingHundredths) + " hundredths of a degree";
    out.nx = out.ny = 0;
    return result;
  }
  out.ny = WholeRows(bytes, 2, out.nx, out.ny, result);
  out.points.resize(static_cast<size_t>(out.nx) * static_cast<size_t>(out.ny));
  FieldRecord r;
  for (size_t k = 0; k < out.points.size(); ++k) {
    ReadFieldRecord(bytes, static_cast<int32_t>(k) + 3, r);
    out.points[k] = {r.first, r.second};
  }
  NotePartial(bytes, result);
  return result;
}

bool FormatVectorGridFile(const VectorGridFile& grid, std::string& bytes, std::string& error) {
  bytes.clear();
  FieldRecord header;
  if (!EncodeProductHeader(grid.header, header, error)) return false;
  if (grid.nx < 1 || grid.ny < 1 || static_cast<int64_t>(grid.nx) * grid.ny > 32767)
    return Refuse(error, "a vector grid of " + std::to_string(grid.nx) + " x " +
                             std::to_string(grid.ny) + " points cannot be written (at most 32767)");
  if (grid.spacingHundredths < 1) return Refuse(error, "the vector grid spacing must be positive");
  if (grid.points.size() != static_cast<size_t>(grid.nx) * static_cast<size_t>(grid.ny))
    return Refuse(error,
                  "the grid holds " + std::to_string(grid.points.size()) + " points, not nx * ny");
  AppendFieldRecord(bytes, header);
  AppendFieldRecord(bytes, MakeFieldRecord(grid.spacingHundredths, static_cast<int16_t>(grid.nx),
                                           static_cast<int16_t>(grid.ny)));
  for (const VectorPoint& p : grid.points)
    AppendFieldRecord(bytes, MakeFieldRecord(0, p.direction, p.value));
  return true;
}

// ---- graphic products ------------------------------------------------------

void GraphicFile::Label(int16_t x, int16_t y, std::string_view text) {
  records.push_back(MakeFieldRecord(kGraphicLabel, x, y, text.substr(0, 4)));
  for (size_t at = 4; at < text.size(); at += 4)
    records.push_back(MakeFieldRecord(kGraphicLabelMore, x, y, text.substr(at, 4)));
}

FieldReadResult ParseGraphicFile(std::string_view bytes, GraphicFile& out) {
  FieldReadResult result;
  out = GraphicFile{};
  if (!ReadHeader(bytes, out.header, result)) return result;
  int32_t n = FieldRecordCount(bytes);
  out.records.resize(static_cast<size_t>(std::max(0, n - 1)));
  for (int32_t k = 2; k <= n; ++k)
    ReadFieldRecord(bytes, k, out.records[static_cast<size_t>(k - 2)]);
  NotePartial(bytes, result);
  return result;
}

bool FormatGraphicFile(const GraphicFile& file, std::string& bytes, std::string& error) {
  bytes.clear();
  FieldRecord header;
  if (!EncodeProductHeader(file.header, header, error)) return false;
  AppendFieldRecord(bytes, header);
  for (const FieldRecord& r : file.records) AppendFieldRecord(bytes, r);
  return true;
}

// ---- contour cache ---------------------------------------------------------

std::string ContourCacheName(std::string_view fieldPath) {
  size_t slash = fieldPath.find_last_of("\\/");
  size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  size_t dot = fieldPath.find('.', nameStart);
  if (dot == std::string_view::npos) dot = fieldPath.size();
  if (dot == nameStart) return "";
  size_t at = dot >= nameStart + 5 ? dot - 5 : nameStart;
  if (fieldPath[at] == '$') return "";
  std::string name(fieldPath);
  name[at] = '$';
  return name;
}

CacheReadResult ParseContourCache(std::string_view bytes, std::vector<CacheRecord>& out) {
  static_assert(std::endian::native == std::endian::little,
                "records copied as the file holds them");
  const size_t n = static_cast<size_t>(FieldRecordCount(bytes));
  out.resize(n);
  std::memcpy(out.data(), bytes.data(), n * sizeof(CacheRecord));
  return CheckContourCache(out, bytes.size());
}

CacheReadResult CheckContourCache(std::vector<CacheRecord>& out, size_t fileBytes) {
  CacheReadResult result;
  // Records of no known kind are dropped, the rest keep their order.
  size_t kept = 0;
  for (size_t k = 0; k < out.size(); ++k) {
    if (out[k].code < kCacheMove || out[k].code > kCacheLabelMore) {
      ++result.oddRecords;
      continue;
    }
    if (kept != k) out[kept] = out[k];
    ++kept;
  }
  out.resize(kept);
  if (fileBytes % kFieldRecordBytes != 0) {
    result.status = CacheStatus::Truncated;
    result.message = "the contour cache ends in a partial record";
  } else if (result.oddRecords > 0) {
    result.status = CacheStatus::OddRecords;
    result.message = "the contour cache holds " + std::to_string(result.oddRecords) +
                     " records of unknown kind; they are skipped";
  }
  return result;
}

void AppendCacheRecord(std::string& bytes, const CacheRecord& r) {
  FieldRecord f;
  f.code = r.code;
  f.first = static_cast<int16_t>(r.x);
  f.second = r.y;
  f.text = r.text;
  AppendFieldRecord(bytes, f);
}

std::string FormatContourCache(std::span<const CacheRecord> records) {
  // One copy: the records are laid out as the file holds them (a fine grid
  // has a million).
  std::string bytes(records.size() * sizeof(CacheRecord), '\0');
  if (!records.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
  return bytes;
}
