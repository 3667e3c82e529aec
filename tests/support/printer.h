// The printer kit's files as the tests write them.
#pragma once

#include <string>

// A record of appl.pdt: the printer's name filled with blanks to 24
// characters (record 1 names the installed printer).
inline std::string ApplRecord(const std::string& name) {
  std::string record = name;
  record.resize(24, ' ');
  return record;
}
