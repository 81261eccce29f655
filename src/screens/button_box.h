// Message box with a row of buttons, answered by mouse or keyboard.
#pragma once

#include <string>
#include <vector>

// lines: the message lines (empty strings are empty lines); buttons: captions.
// Returns the number (1..m) of the chosen button. The screen comes back as it
// was, the clip rectangle is the whole screen and the pointer is shown.
// A press that begins within kEarlyPressSeconds of the box opening (program
// time), or is held as it opens, is ignored until the button comes up.
constexpr double kEarlyPressSeconds = 0.25;
int ButtonBox(const std::vector<std::string>& lines, const std::vector<std::string>& buttons);

// The longest message line a box shows; longer lines keep their end (a path's
// file name) behind "...".
constexpr size_t kBoxLineMax = 96;
std::string FitBoxLine(const std::string& line);

// The black-edged red panel the name, size and co-ord dialogs draw on, from
// (300, 200) to (600, bottom).
void DrawDialogPanel(int bottom);

// -1 when no key waits; a character key in its upper-case form; 1000 + scan code.
int ReadKeyCodeUpper();
