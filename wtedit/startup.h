// The editor's start-up: the tables and configuration files, the port
// database, and the graphics screen of every operation.
#pragma once

#include <string>

#include "wtedit/editor.h"

// HOURS.DAT and dpath.dat (a backslash appended to the data directory) and
// the month lengths of the system year. The editor has no defaults for the
// two files: false, with the name of the missing one.
bool ReadEditorConfiguration(EditorConfig& config, std::string& missingFile);

// Opens ports.MDB; on failure its messages are written on the text screen
// and false is returned with one line for the terminal.
bool OpenEditorPorts(Editor& editor, std::string& failure);

// 640x350, 16 colours, 25 rows of 14-pixel text; the mouse reset.
void EnterEditorScreen(Editor& editor);

// The working directory as the messages name it.
std::string CurrentDirectoryText();
