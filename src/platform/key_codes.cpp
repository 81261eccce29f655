/*
 * Turns key names and UTF-8 text into integer key codes. Names go through a linear search of one
 * constant table; text is decoded a character at a time and checked against the font's ranges.
 * Neither path keeps state between calls.
 */
#include "platform/key_codes.h"

#include <cctype>

namespace {

struct NamedKey {
  const char* name;
  int code;
};

constexpr NamedKey kNamedKeys[] = {
    {"Esc", keycode::kEsc},       {"Enter", keycode::kEnter},   {"Tab", keycode::kTab},
    {"ShiftTab", keycode::kShiftTab}, {"Space", keycode::kSpace},
    {"Backspace", keycode::kBackspace}, {"Up", keycode::kUp},  {"Down", keycode::kDown},
    {"Left", keycode::kLeft},     {"Right", keycode::kRight},   {"PgUp", keycode::kPgUp},
    {"PgDn", keycode::kPgDn},     {"Home", keycode::kHome},     {"End", keycode::kEnd},
    {"Ins", keycode::kIns},       {"Del", keycode::kDel},       {"F2", keycode::kF2},
    {"F5", keycode::kF5},
    {"F6", keycode::kF6},         {"F7", keycode::kF7},         {"F8", keycode::kF8},
    {"F9", keycode::kF9},
};

// Both strings must end together, so "F" does not match "F2". The casts matter because
// std::tolower is undefined for negative char values.
bool SameIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return i == a.size() && b[i] == '\0';
}

bool IsFontCharacter(int cp) { return (cp >= 32 && cp <= 126) || (cp >= 160 && cp <= 255); }

}  // namespace

int KeyCodeFromName(const std::string& name) {
  for (const NamedKey& key : kNamedKeys) {
    if (SameIgnoringCase(name, key.name)) return key.code;
  }
  return -1;
}

bool TextToKeyCodes(const std::string& utf8, std::vector<int>& codes) {
  std::vector<int> out;
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    int cp = lead;
    size_t length = 1;
    // Characters up to 255 take one byte, or two with the lead byte C2 or C3;
    // anything else is either malformed or beyond the font.
    if (lead >= 0x80) {
      if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= utf8.size()) return false;
      const unsigned char next = static_cast<unsigned char>(utf8[i + 1]);
      if ((next & 0xC0) != 0x80) return false;
      // Joins five bits of the lead with six of the next byte: C3 A9 gives (3 << 6) | 41 = 233. C2
      // 80 to C2 9F give 128..159, which the font check below refuses.
      cp = ((lead & 0x1F) << 6) | (next & 0x3F);
      length = 2;
    }
    if (!IsFontCharacter(cp)) return false;
    out.push_back(cp);
    i += length;
  }
  // Appended only once the whole text has passed, so a failure midway leaves codes untouched;
  // empty text succeeds and adds nothing.
  codes.insert(codes.end(), out.begin(), out.end());
  return true;
}
