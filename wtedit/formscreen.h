// What the ship form and the storm form have in common: the palette, the
// message line, the cursor line, the key-or-button wait, the quit question
// and the map panel region of maptxt.dat.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ui/keys.h"
#include "wtview/wt_plots/wxfiles/maptext.h"

// The fixed-width fields: blank, fitted (cut or blank-filled), all blank;
// Del and Ins at an offset (the rest moves left with a blank added, or
// right with the last character lost).
std::string BlankField(int width);
std::string FitField(const std::string& text, int width);
bool IsBlankField(const std::string& text);
void DeleteFieldChar(std::string& field, int offset);
void InsertFieldBlank(std::string& field, int offset);

// Home, End, Backspace, Del and Ins in the field under the cursor (text,
// the cursor's screen column, the field's first column): false when the key
// is none of them; changed when the text changed.
bool FieldEditingKey(int code, std::string& text, int& column, int start, bool& changed);

// The edit-key help over the form; the screen is put back after it. The
// storm form has no line types and no save as: its help leaves them out.
enum class HelpFor { ShipForm, StormForm };
void ShowEditKeyHelp(HelpFor form);

// Index 5 to colour 56, 8 and 10 to 7, 11 to 63.
void ApplyFormPalette();

// The message line: cleared from clearColumn over clearWidth cells.
struct FormScreen {
  int row = 24, clearColumn = 2, clearWidth = 78, foreground = 15, background = 1;
  void Message(const std::string& text, int column) const;
  void ClearMessage() const;
};

// The 6-pixel line under the cursor cell; Hide puts back what it covered.
class FormCursor {
 public:
  void Show(int column, int row);
  void Hide();

 private:
  int x_ = 0, y_ = 0;
  uint8_t under_[6] = {};
  bool shown_ = false;
};

// The next key (KeyCode, upper-cased) or a left press in a button zone as
// its code; the mouse pointer is shown while waiting.
int WaitFormKey(std::span<const KeyZone> zones);

// Bell, the question on the message line, and Y or N (other keys ignored).
bool AskYesNo(const FormScreen& screen, const std::string& question);

// The map panel region when kivar.pth names a directory with maptxt.dat.
// False without kivar.pth; false with a line for the operator when
// maptxt.dat is missing there (the forms then size their maps to the track).
bool ReadMapPanelRegion(MapText& region, std::string& problem);
