#include "mapbkrnd/printchart.h"

#include "devices/clock.h"
#include "devices/files.h"
#include "devices/graphics.h"
#include "devices/input.h"
#include "devices/numeric.h"
#include "devices/shell.h"
#include "devices/sound.h"
#include "devices/textfields.h"
#include "ui/ptext.h"

namespace {

constexpr const char* kStatusFile = "pstatus.dat";

void Message(const std::string& text, int colour) {
  DrawText(text, 300, 349, colour, 2, 0, 7, 0);
}

}  // namespace

PrintStatus ReadPrintStatus() {
  PrintStatus s;
  std::string text;
  if (!dev::ReadWholeFile(kStatusFile, text)) {
    s.message = "PRINTER PROGRAM GAVE NO STATUS";
    return s;
  }
  dev::FieldReader in(text);
  std::string first = in.Line();
  if (first.find_first_not_of(" \t") == std::string::npos) {
    s.message = "PRINTER STATUS FILE IS EMPTY";
    return s;
  }
  s.status = num::Trunc(num::ValText(first));
  s.message = in.AtEnd() ? std::string() : in.Text();
  return s;
}

bool PrintChart(int16_t kind) {
  if (kind != 'C') return false;
  for (;;) {
    // A status left by an earlier run must not pass for this one.
    dev::DeleteFile(kStatusFile);
    PrintStatus s = dev::RunCommand("gdump") == 127
                        ? PrintStatus{1, "PRINTER PROGRAM GDUMP NOT FOUND"}
                        : ReadPrintStatus();
    if (s.status == 0) {
      Message(s.message, 0);
      return true;
    }
    Message(s.message, 11);
    dev::WaitForInput(1000);
    dev::Beep();
    Message(s.message, 0);
    if (dev::KeyWaiting() && dev::InKey() == "\x1b") return false;
  }
}
