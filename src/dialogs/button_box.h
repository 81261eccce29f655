// Message box with a row of buttons, answered by mouse or keyboard.
#pragma once

#include <string>
#include <vector>

// lines: the message lines (empty strings are empty lines); buttons: captions.
// Returns the number (1..m) of the chosen button. The screen comes back as it
// was, the clip rectangle is the whole screen and the pointer is shown.
int ButtonBox(const std::vector<std::string>& lines, const std::vector<std::string>& buttons);

// -1 when no key waits; a character key in its upper-case form; 1000 + scan code.
int ReadKeyCodeUpper();
