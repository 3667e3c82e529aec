// The printer program's main cycle: the main screen with the installed
// printer and the five parameters, and the menu's four choices.
#pragma once

#include <string>

#include "wtprint/settings.h"

// The menu's choices, numbered as the menu returns them.
enum MenuChoice {
  kShowMenu = 0,
  kInstallPrinter = 1,
  kChangeParameters = 2,
  kTestPrinter = 3,
  kExit = 4
};

// The main screen: the settings window and the menu. Returns the choice.
int MainScreen(const PrinterSettings& settings, const std::string& printerName);

// Runs the program on settings read from printer.dat until Exit. Nothing is
// written unless the operator answers "Y" to a save question; a save that
// fails is reported and the changes are kept for another try.
void RunPrinterProgram(PrinterSettings& settings);
