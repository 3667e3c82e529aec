// The printers selectp offers: the CUPS destinations that lpstat reports,
// then the two file printers of the kit.
#pragma once

#include <string>
#include <vector>

namespace selectp {

struct PrinterChoices {
  std::vector<std::string> names;
  int leftOut = 0;   // CUPS names longer than a record or that gdump would refuse
  std::string note;  // why no CUPS printer is offered, or ""
};

// The choices from the output of `lpstat -e` (one destination a line).
PrinterChoices ChoicesFromLpstat(const std::string& output);

// Runs `lpstat -e` from the PATH list, at most a few seconds, and makes the
// choices; without lpstat (or when it fails) only the file printers, with
// a note saying why.
PrinterChoices ListPrinterChoices(const char* path);

}  // namespace selectp
