#include "kit/kivar/gribframe.h"

#include <algorithm>
#include <bit>

namespace kivar {
namespace {

constexpr std::string_view kStart = "GRIB", kEnd = "7777";

uint64_t BigEndian(std::string_view s, size_t at, int octets) {
  uint64_t v = 0;
  for (int i = 0; i < octets; ++i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

uint8_t Octet(std::string_view s, size_t at) { return static_cast<uint8_t>(s[at]); }

std::string Text(uint64_t v) { return std::to_string(v); }

// Bits set among the first count bits of a bitmap (count within it).
uint64_t SetBits(std::string_view bitmap, uint64_t count) {
  uint64_t n = 0;
  const size_t whole = static_cast<size_t>(count / 8);
  for (size_t i = 0; i < whole; ++i) n += std::popcount(static_cast<uint8_t>(bitmap[i]));
  if (const unsigned rest = count % 8)
    n += std::popcount(static_cast<uint8_t>(Octet(bitmap, whole) >> (8 - rest)));
  return n;
}

// The row lengths of a reduced grid: octets each, rows of them, at the
// start of list; false when the list does not fit.
bool SumRows(std::string_view section, size_t at, int octets, uint64_t rows, uint64_t& sum) {
  if (octets < 1 || octets > 4 || at > section.size() ||
      rows > (section.size() - at) / static_cast<uint64_t>(octets))
    return false;
  sum = 0;
  for (uint64_t r = 0; r < rows; ++r) sum += BigEndian(section, at + r * octets, octets);
  return true;
}

bool PointsInRange(uint64_t points, std::string& why) {
  if (points == 0) {
    why = "the grid has no points";
    return false;
  }
  if (points > kMaxGribPoints) {
    why = "the grid has " + Text(points) + " points, more than kivar reads (" +
          Text(kMaxGribPoints) + ")";
    return false;
  }
  return true;
}

// Columns and rows of a grid whose template states them (latitude/longitude,
// Gaussian, their rotated forms, the projections); a reduced grid's rows
// from its list. False with the reason when they cannot give the points.
bool CheckRowsAndColumns(uint64_t ni, uint64_t nj, uint64_t missing, bool reducible,
                         const std::string& listWhere, bool haveList, uint64_t listSum,
                         uint64_t points, std::string& why) {
  if (ni == 0 || nj == 0) {
    why = std::string("the grid has ") + (ni == 0 ? "Ni" : "Nj") + " = 0";
    return false;
  }
  if (ni == missing && reducible) {
    if (!haveList) {
      why = "the reduced grid's list of row lengths " + listWhere;
      return false;
    }
    if (listSum != points) {
      why = "the reduced grid's rows hold " + Text(listSum) + " points, not its " + Text(points);
      return false;
    }
    return true;
  }
  if (ni * nj != points) {
    why = "the grid's " + Text(ni) + " x " + Text(nj) + " points are not its " + Text(points);
    return false;
  }
  return true;
}

// --- edition 2 ---

constexpr size_t kMinSection2[8] = {16, 21, 5, 14, 9, 11, 6, 5};

bool CheckGrid2(std::string_view sec3, uint64_t& points, std::string& why) {
  points = BigEndian(sec3, 6, 4);
  const int listOctets = Octet(sec3, 10);
  const uint64_t templ = BigEndian(sec3, 12, 2);
  if (!PointsInRange(points, why)) return false;
  // Templates whose columns and rows are octets 31-38.
  static constexpr uint64_t kRowTemplates[] = {0, 1, 2, 3, 20, 30, 31, 40, 41, 42, 43};
  if (std::find(std::begin(kRowTemplates), std::end(kRowTemplates), templ) ==
      std::end(kRowTemplates))
    return true;
  if (sec3.size() < 38) {
    why = "section 3 is too short for its grid (" + Text(sec3.size()) + " bytes)";
    return false;
  }
  const uint64_t ni = BigEndian(sec3, 30, 4), nj = BigEndian(sec3, 34, 4);
  const bool reducible = templ <= 3 || templ >= 40;
  if (ni == 0 || nj == 0 || ni != 0xFFFFFFFF || !reducible) {
    // A list with known columns (rows of other lengths) is left to the library.
    if (listOctets > 0 && ni != 0 && nj != 0) return true;
    return CheckRowsAndColumns(ni, nj, 0xFFFFFFFF, reducible, "", false, 0, points, why);
  }
  // The list of row lengths closes the section, after the template.
  const uint64_t listBytes = nj * static_cast<uint64_t>(listOctets);
  uint64_t sum = 0;
  const bool haveList = listOctets > 0 && listBytes <= sec3.size() - 38 &&
                        SumRows(sec3, sec3.size() - listBytes, listOctets, nj, sum);
  return CheckRowsAndColumns(ni, nj, 0xFFFFFFFF, reducible,
                             listOctets == 0 ? "is missing" : "does not fit in section 3", haveList,
                             sum, points, why);
}

struct Sections2 {
  std::string_view s[8];    // the latest of each number
  std::string_view bitmap;  // the latest bitmap given in full
  uint64_t points = 0;
};

bool CheckField2(Sections2& in, std::string& why) {
  if (!CheckGrid2(in.s[3], in.points, why)) return false;
  const std::string_view sec5 = in.s[5], sec6 = in.s[6], sec7 = in.s[7];
  const uint64_t values = BigEndian(sec5, 5, 4), templ = BigEndian(sec5, 9, 2);
  if (values > in.points) {
    why = "section 5 has " + Text(values) + " values for a grid of " + Text(in.points) + " points";
    return false;
  }
  const int indicator = Octet(sec6, 5);
  if (indicator == 0) {
    if (sec6.size() - 6 < (in.points + 7) / 8) {
      why = "the bitmap has " + Text((sec6.size() - 6) * 8) + " bits for " + Text(in.points) +
            " points";
      return false;
    }
    in.bitmap = sec6;
  } else if (indicator == 254 && in.bitmap.empty()) {
    why = "section 6 refers to an earlier bitmap the message does not have";
    return false;
  }
  if (templ == 0) {  // simple packing: the values' bits must be there
    if (sec5.size() < 21) {
      why = "section 5 is too short for its packing (" + Text(sec5.size()) + " bytes)";
      return false;
    }
    const uint64_t bits = Octet(sec5, 19);
    if (values * bits > (sec7.size() - 5) * 8) {
      why = "the data section holds " + Text((sec7.size() - 5) * 8) + " bits for " + Text(values) +
            " values of " + Text(bits) + " bits";
      return false;
    }
  }
  return true;
}

std::string Field2(std::string_view message, const Sections2& in) {
  std::string out(message.substr(0, 16));
  for (int n = 1; n <= 7; ++n) {
    if (n == 2 && in.s[2].empty()) continue;
    const bool earlier = n == 6 && Octet(in.s[6], 5) == 254;
    out += earlier ? in.bitmap : in.s[n];
  }
  out += kEnd;
  for (int i = 0; i < 8; ++i) out[8 + i] = static_cast<char>(out.size() >> (56 - 8 * i));
  return out;
}

// The fields of one edition 2 message of length total at the start of message.
bool Split2(std::string_view message, int& number, std::vector<GribFieldBytes>& fields,
            std::string& why) {
  Sections2 in;
  size_t pos = 16;
  int last = 0, inMessage = 0;
  for (;;) {
    if (message.size() - pos < 5) {
      if (message.substr(pos) != kEnd || last != 7) {
        why = last == 7 ? "the message does not end in 7777"
                        : "the message ends inside its fields (after section " + Text(last) + ")";
        return false;
      }
      return true;
    }
    if (message.substr(pos, 4) == kEnd) {
      why = last == 7 ? "7777 before the end of the message"
                      : "the message ends after section " + Text(last) + ", before its data";
      return false;
    }
    const uint64_t length = BigEndian(message, pos, 4);
    const int n = Octet(message, pos + 4);
    const bool next = (last == 0 && n == 1) || (last == 1 && (n == 2 || n == 3)) ||
                      (last == 7 && n >= 2 && n <= 4) || (last >= 2 && last <= 6 && n == last + 1);
    if (!next) {
      why = "section " + Text(n) + " after section " + Text(last);
      return false;
    }
    if (length < kMinSection2[n]) {
      why = "section " + Text(n) + " has a length of " + Text(length);
      return false;
    }
    if (length > message.size() - 4 - pos) {
      why = "section " + Text(n) + " (" + Text(length) + " bytes) runs past the end of the message";
      return false;
    }
    in.s[n] = message.substr(pos, length);
    pos += length;
    last = n;
    if (n == 7) {
      if (!CheckField2(in, why)) return false;
      ++number;
      ++inMessage;
      fields.push_back({number, 2, static_cast<int>(BigEndian(in.s[1], 5, 2)), {}, {}});
      if (inMessage == 1 && message.size() - pos == 4)
        fields.back().inFile = message;
      else
        fields.back().made = Field2(message, in);
    }
  }
}

// --- edition 1 ---

bool Split1(std::string_view file, size_t start, uint64_t coded, int number, GribFieldBytes& field,
            uint64_t& total, std::string& why) {
  const std::string_view rest = file.substr(start);
  size_t pos = 8;
  auto section = [&](const char* name, size_t minimum, uint64_t& length) {
    if (rest.size() < pos + 3) {
      why = std::string("the file ends inside the ") + name;
      return false;
    }
    length = BigEndian(rest, pos, 3);
    if (length < minimum) {
      why = std::string("the ") + name + " has a length of " + Text(length);
      return false;
    }
    if (length > rest.size() - pos) {
      why = std::string("the ") + name + " (" + Text(length) +
            " bytes) runs past the end of the file";
      return false;
    }
    return true;
  };
  uint64_t pdsLength = 0, gdsLength = 0, bmsLength = 0, bdsLength = 0;
  if (!section("product section", 28, pdsLength)) return false;
  const std::string_view pds = rest.substr(pos, pdsLength);
  pos += pdsLength;
  const uint8_t flags = Octet(pds, 7);
  std::string_view gds, bms;
  if (flags & 0x80) {
    if (!section("grid section", 32, gdsLength)) return false;
    gds = rest.substr(pos, gdsLength);
    pos += gdsLength;
  }
  if (flags & 0x40) {
    if (!section("bitmap section", 6, bmsLength)) return false;
    bms = rest.substr(pos, bmsLength);
    pos += bmsLength;
  }
  if (!section("data section", 11, bdsLength)) return false;
  // Messages over 8 MB state their length in units of 120 bytes; the data
  // section's length then says how much of the last unit is not used.
  total = coded;
  if (coded & 0x800000) {
    total = (coded & 0x7FFFFF) * 120;
    if (bdsLength < 120) total = total - bdsLength + 4;
    if (total < pos + 11 + 4) {
      why = "the message's length (" + Text(total) + ") is shorter than its sections";
      return false;
    }
    bdsLength = total - 4 - pos;
  }
  if (total > rest.size()) {
    why = "the message says " + Text(total) + " bytes, the file holds " + Text(rest.size()) +
          " from its start";
    return false;
  }
  if (total < pos + 4 || pos + bdsLength > total - 4) {
    why = "the data section (" + Text(bdsLength) + " bytes) runs past the end of the message";
    return false;
  }
  if (rest.substr(total - 4, 4) != kEnd) {
    why = "the message does not end in 7777";
    return false;
  }
  const std::string_view bds = rest.substr(pos, bdsLength);

  uint64_t points = 0;
  if (!gds.empty()) {
    const int type = Octet(gds, 5);
    static constexpr int kRowTypes[] = {0, 1, 3, 4, 5, 10, 13, 14, 20, 24, 30, 34};
    if (std::find(std::begin(kRowTypes), std::end(kRowTypes), type) != std::end(kRowTypes)) {
      const uint64_t ni = BigEndian(gds, 6, 2), nj = BigEndian(gds, 8, 2);
      const bool reducible = type == 0 || type == 4 || type >= 10;
      const int nv = Octet(gds, 3), pvl = Octet(gds, 4);
      uint64_t sum = 0;
      const bool haveList =
          pvl != 255 && pvl > 0 && SumRows(gds, pvl - 1 + 4 * static_cast<size_t>(nv), 2, nj, sum);
      points = ni == 0xFFFF && reducible ? sum : ni * nj;
      if (!CheckRowsAndColumns(ni, nj, 0xFFFF, reducible,
                               pvl == 255 ? "is missing" : "does not fit in the grid section",
                               haveList, sum, points, why) ||
          !PointsInRange(points, why))
        return false;
    }
  }
  uint64_t values = points;
  if (!bms.empty() && BigEndian(bms, 4, 2) == 0 && points > 0) {
    const uint64_t bits =
        (bms.size() - 6) * 8 - std::min<uint64_t>(Octet(bms, 3), (bms.size() - 6) * 8);
    if (bits < points) {
      why = "the bitmap has " + Text(bits) + " bits for " + Text(points) + " points";
      return false;
    }
    values = SetBits(bms.substr(6), points);
  }
  const uint8_t flag = Octet(bds, 3);
  const uint64_t bits = Octet(bds, 10);
  // Grid point values packed simply (no harmonics, second order or extra flags).
  if ((flag & 0xD0) == 0 && points > 0 && bits > 0) {
    const uint64_t have =
        (bds.size() - 11) * 8 - std::min<uint64_t>(flag & 0x0F, (bds.size() - 11) * 8);
    if (values * bits > have) {
      why = "the data section holds " + Text(have) + " bits for " + Text(values) + " values of " +
            Text(bits) + " bits";
      return false;
    }
  }
  field.number = number;
  field.edition = 1;
  field.centre = Octet(pds, 4);
  field.inFile = rest.substr(0, total);
  return true;
}

}  // namespace

bool SplitGribFile(std::string_view file, std::vector<GribFieldBytes>& fields, std::string& error) {
  fields.clear();
  int number = 0;
  size_t at = 0;
  for (;;) {
    at = file.find(kStart, at);
    if (at == std::string_view::npos) return true;
    const std::string where = "message " + Text(number + 1) + ": ";
    if (file.size() - at < 16) {
      error = where + "the file ends inside its first section";
      return false;
    }
    const int edition = Octet(file, at + 7);
    std::string why;
    if (edition == 1) {
      GribFieldBytes field;
      uint64_t total = 0;
      if (!Split1(file, at, BigEndian(file, at + 4, 3), number + 1, field, total, why)) {
        error = where + why;
        return false;
      }
      fields.push_back(std::move(field));
      ++number;
      at += total;
    } else if (edition == 2) {
      const uint64_t total = BigEndian(file, at + 8, 8);
      if (total < 16 + 21 + 4) {
        error = where + "the message's length is " + Text(total);
        return false;
      }
      if (total > file.size() - at) {
        error = where + "the message says " + Text(total) + " bytes, the file holds " +
                Text(file.size() - at) + " from its start";
        return false;
      }
      if (!Split2(file.substr(at, total), number, fields, why)) {
        error = "message " + Text(number + 1) + ": " + why;
        return false;
      }
      at += total;
    } else {
      error = where + "edition " + Text(edition) + " (kivar reads GRIB editions 1 and 2)";
      return false;
    }
  }
}

}  // namespace kivar
