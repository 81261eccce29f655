// Key codes as the program reads them: the character code for a one-character
// key, 1000 + the scan code for an extended key. Both backends and the replay
// script language name keys through this table.
#pragma once

#include <string>
#include <vector>

namespace keycode {
constexpr int kCtrlB = 2;    // what the keyboard gives for Ctrl+B
constexpr int kCtrlC = 3;    // Ctrl+C
constexpr int kCtrlV = 22;   // Ctrl+V
constexpr int kCtrlX = 24;   // Ctrl+X
constexpr int kCtrlY = 25;   // what the keyboard gives for Ctrl+Y
constexpr int kCtrlZ = 26;   // and Ctrl+Z (with Shift too)
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kSpace = 32;
constexpr int kShiftTab = 1015;
constexpr int kF2 = 1060;
constexpr int kF5 = 1063;
constexpr int kF6 = 1064;
constexpr int kF7 = 1065;
constexpr int kF8 = 1066;
constexpr int kF9 = 1067;
constexpr int kHome = 1071;
constexpr int kUp = 1072;
constexpr int kPgUp = 1073;
constexpr int kLeft = 1075;
constexpr int kRight = 1077;
constexpr int kEnd = 1079;
constexpr int kDown = 1080;
constexpr int kPgDn = 1081;
constexpr int kIns = 1082;
constexpr int kDel = 1083;
}  // namespace keycode

// The code of a key name such as "Esc" or "PgUp" (any letter case); -1 when
// the name is unknown.
int KeyCodeFromName(const std::string& name);

// Turns UTF-8 text into character codes 32..126 and 160..255 (the font's
// Latin-1 range). False when the text is not valid UTF-8 or holds a character
// outside that range; codes is then left as it was.
bool TextToKeyCodes(const std::string& utf8, std::vector<int>& codes);
