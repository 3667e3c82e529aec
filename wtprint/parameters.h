// The parameters screen: the five print parameters changed with the arrow
// keys and written back into line 1 of printer.dat.
#pragma once

#include <array>

#include "wtprint/settings.h"

// Where the screen stands: each parameter's position in its list (0 for a
// value in no list), the positions when the screen opened, and the field
// being edited (0-4, in the order of the parameter lists).
struct ParameterEdit {
  std::array<int, kParameterCount> positions{};
  std::array<int, kParameterCount> openPositions{};
  int field = 0;
};

ParameterEdit StartParameterEdit(const ParameterTexts& values, const ParameterValues& lists);

// One key of the screen (a key code of ui/keys.h): Right and Left step the
// field's value with wrapping, Down and Up move between the fields without
// wrapping, Enter ends, Esc ends with orientation, page eject and port back
// at their opening positions (the scales keep theirs). True when the
// screen is done.
bool ApplyParameterKey(ParameterEdit& edit, int code, const ParameterValues& lists);

// The screen itself: draws, edits until Enter or Esc, and writes the
// chosen values into settings.lines[0]; settings.values follow.
void EditParameters(PrinterSettings& settings, const ParameterValues& lists);
