// The outer structure of a GRIB file, checked before ecCodes sees a byte:
// where each message starts and ends, its sections and their lengths, and
// the sizes a decoder will trust (the grid's point count against the data
// and bitmap sections). Nothing here decodes a field; it finds what a
// damaged or truncated message would make the library read out of bounds,
// allocate without limit or loop over for ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivar {

// One field as ecCodes is to read it: a message of its own. A GRIB 2
// message with several fields is split into one message per field, each
// with the sections in force for it (what ecCodes' multi-field reading
// does), so every field can be handed to the library alone.
struct GribFieldBytes {
  int number = 0;   // from 1 within its file, fields counted
  int edition = 0;  // 1 or 2
  int centre = 0;   // the originating centre, whose own tables name its parameters
  // A whole GRIB message, "GRIB" to "7777": the file's own bytes where the
  // field is a message of its own (the file's contents must outlive it), a
  // message made for it where it is one of several.
  std::string_view inFile;
  std::string made;
  std::string_view Bytes() const { return made.empty() ? inFile : std::string_view(made); }
};

// The largest grid kivar reads: a 0.01 degree global grid has 648 million
// points; an operational one at 0.1 degrees 6.5 million.
constexpr uint64_t kMaxGribPoints = uint64_t{1} << 28;

// Splits a file's contents into fields. False with a one-line reason
// naming the message ("message 3: section 4 has a length of 0") for the
// first one that is damaged; bytes between messages are skipped as ecCodes
// skips them. fields is empty and no error is set when there is no message.
bool SplitGribFile(std::string_view file, std::vector<GribFieldBytes>& fields, std::string& error);

}  // namespace kivar
