// Installing a printer: record 1 of appl.pdt names it, and the port of
// printer.dat leads to it in the port table (gdump/printerkit.h).
#pragma once

#include <string>

namespace selectp {

// The port the settings in printer.dat print to (1-5); 1 (LPT1) when the
// text is missing or its line 1 cannot be read.
int SettingsPort(const std::string& printerDat);

// appl.pdt with record 1 set to the name, filled with blanks to the record
// length; the records after it kept as they are.
std::string WithInstalledPrinter(const std::string& applPdt, const std::string& name);

// Installs the printer on the port in the working directory: the port
// table first (what gdump prints to), then appl.pdt (what the programs
// show), each written beside the old file and renamed over it. "" when
// done, else a line saying what was not written.
std::string InstallPrinter(const std::string& name, int port);

}  // namespace selectp
