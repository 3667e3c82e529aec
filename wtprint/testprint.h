// The test print: a test page on the graphics screen printed through
// "gdump", with the time it took and gdump's status line.
#pragma once

#include <string>

#include "wtprint/settings.h"

// The print time from the minutes and seconds of the start and end times
// of day; the hour is not counted, so a print across the hour counts only
// the minutes and seconds (59:50 to 00:10 is 0 minutes 20 seconds).
struct PrintTime {
  int minutes = 0;
  int seconds = 0;
};
PrintTime ElapsedPrintTime(int startMinute, int startSecond, int endMinute, int endSecond);

// "Print time = " with the minutes and seconds in the numeric print form.
std::string PrintTimeText(PrintTime t);

// The line the test screen shows for gdump's outcome: the message of
// pstatus.dat (its second line, one text item), or what went wrong when
// gdump could not be run (dev::kCommandNotStarted) or left no status file.
std::string PrintOutcomeLine(int exitStatus, bool statusFileRead, const std::string& statusText);

// The pieces of the test print, each for its own screen step.
// DrawTestPage: the test page (frame, parameters, two circles) in 640x480
// on a VGA, else in 640x350 white on blue.
void DrawTestPage(const ParameterTexts& values);
// DumpTestPage: gdump prints the screen; the outcome line and the time it took.
struct TestOutcome {
  std::string line;
  PrintTime took;
};
TestOutcome DumpTestPage();
// ShowTestOutcome: the outcome line over the page, the print time and the
// prompt for a key.
void ShowTestOutcome(const TestOutcome& outcome);

// The whole test print: page, dump, outcome, a key, back to the text screen.
void TestPrint(const PrinterSettings& settings);
