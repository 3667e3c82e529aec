// The graphics adapter test every graphics program starts with, and the
// text screen shown when neither a VGA nor an EGA answers.
#pragma once

enum class GraphicsAdapter { None, Ega, Vga };

// VGA first, then the EGA information call.
GraphicsAdapter DetectAdapter();

// Framed message, beep, waits for a key (not the mouse), clears the screen
// and ends the program with status 0.
[[noreturn]] void AdapterErrorScreen();
