// One-line text entry used by every dialog that asks for a number or a name.
#pragma once

#include <string>

// Runs the field at (x, y) until Enter, Up or Down. The width is the length of
// text on entry. key: in, the first key to act on (0 or -1 for none); out, the
// key that ended the entry, Enter reported as keycode::kDown.
void EditField(std::string& text, const std::string& allowed, int& key, int x, int y);

// -1 when no key waits; the character code; 1000 + scan code.
int ReadKeyCode();

// n in decimal (leading blank when n >= 0), right-aligned in width characters,
// the leftmost characters cut when longer.
std::string NumberField(int n, int width);

// The numeric value of a text: the decimal number after its leading blanks,
// with an optional sign; 0 when there is none.
double TextValue(const std::string& text);
