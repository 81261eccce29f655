// Small number rules shared by every subsystem.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

// Nearest integer of a single-precision value, exact halves to the even one.
inline int Nearest(float v) { return static_cast<int>(std::nearbyint(v)); }

// Floor of a real quotient, as the pixel-to-cell rule asks.
inline int FloorDiv(float a, float b) { return static_cast<int>(std::floor(a / b)); }

inline int MaxOf(int a, int b) { return a > b ? a : b; }
inline int MinOf(int a, int b) { return a < b ? a : b; }

// -1 when x1 <= x <= x2 and y1 <= y <= y2, else 0.
inline int PointInRect(int x, int y, int x1, int y1, int x2, int y2) {
  return (x >= x1 && x <= x2 && y >= y1 && y <= y2) ? -1 : 0;
}

// The 16-bit value a wider result leaves in a word.
inline int16_t Wrap16(int v) { return static_cast<int16_t>(v); }

// Decimal form of a number as the program prints it: a leading blank for
// numbers >= 0, a minus sign otherwise (" 6", "-3").
inline std::string NumText(long v) {
  return (v >= 0 ? " " : "") + std::to_string(v);
}

// Pads or cuts a text to exactly n characters (blanks on the right).
inline std::string FixedText(const std::string& s, size_t n) {
  std::string r = s.substr(0, n);
  r.resize(n, ' ');
  return r;
}
