// The line printer for text print-outs. A print-out goes to the CUPS
// destination of the printer chosen with selectp (record 1 of appl.pdt in
// the working directory) when `lp` is there, else it is appended to
// "lpt1.txt" in the print folder (WT_PRINTDIR, default "print" in the
// working directory).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

namespace dev {

// The printer selectp installs, record 1 of appl.pdt: a CUPS destination,
// or one of the two file printers whose pages go to the print folder. The
// printer kit (gdump, selectp) reads by these too; the header-only part of
// this header is all it takes, without linking the emulated PC.
inline constexpr const char* kApplicationFile = "appl.pdt";
inline constexpr std::size_t kPrinterRecordLength = 24;
inline constexpr const char* kPdfFilePrinter = "PDF FILE";
inline constexpr const char* kPngFilePrinter = "PNG FILE";

// WT_PRINTDIR, default "print" in the working directory.
inline std::string PrintFolder() {
  const char* d = std::getenv("WT_PRINTDIR");
  return d && *d ? d : "print";
}

// One print-out; lines end in CR LF. False when it could not be printed
// nor kept in the print folder.
bool PrintText(const std::vector<std::string>& lines);
bool PrinterWriteLine(const std::string& line);
// The destination named in appl.pdt, "" for none or a file printer.
std::string PrinterDestination();

}  // namespace dev
