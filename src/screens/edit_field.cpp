/*
 * Runs a one-line text entry and converts between numbers and the fixed-width text it edits.
 * EditField hands each key to ActOnKey, which changes the text or reports the end, and DrawField
 * repaints only when the text or key has changed. NumberField prepares a number at the wanted
 * width, and TextValue reads the edited text back.
 */
#include "screens/edit_field.h"

#include "model/numbers.h"
#include "platform/key_codes.h"
#include "platform/kit.h"

namespace {

// Returns true when the key ends the entry.
bool ActOnKey(std::string& text, const std::string& allowed, int& key, size_t width) {
  int k = key;
  if (k == -1) return false;
  if (k == keycode::kEsc) {
    text.clear();
  } else if (k == keycode::kBackspace) {
    if (!text.empty()) text.pop_back();
  } else if (k == keycode::kEnter) {
    // Enter is reported as Down, so callers need to tell only two directions apart.
    key = keycode::kDown;
    return true;
  } else if (k == keycode::kUp || k == keycode::kDown) {
    return true;
  } else if (text.size() < width) {
    // A minus sign can only stand first.
    if (k == '-') text.clear();
    // The range test must come before the cast: a key code such as 1073 would be cut to 49, the
    // character '1'.
    if (k >= 0 && k <= 255 && allowed.find(static_cast<char>(k)) != std::string::npos)
      text.push_back(static_cast<char>(k));
  }
  return false;
}

void DrawField(const std::string& text, int key, size_t width, int x, int y) {
  DrawText(x, y, FixedText(text, width), 3, 4);
  DrawText(0, 560, "EDIT KEY =" + NumText(key) + "   ", 3, 4);
}

}  // namespace

int ReadKeyCode() { return ReadKey(); }

void EditField(std::string& text, const std::string& allowed, int& key, int x, int y) {
  // The field opens full, so a typed character is taken only after Backspace or Esc has made room.
  size_t width = text.size();
  bool done = ActOnKey(text, allowed, key, width);
  std::string drawnText = text;
  int drawnKey = key;
  DrawField(text, key, width, x, y);
  // The end test comes after one more read, also when the entry key ended it.
  do {
    AwaitInput();
    MousePoll();
    key = ReadKeyCode();
    // ActOnKey stands before the || so that it still handles the key when done is already true.
    done = ActOnKey(text, allowed, key, width) || done;
    if (text != drawnText || key != drawnKey) {
      DrawField(text, key, width, x, y);
      drawnText = text;
      drawnKey = key;
    }
  } while (!done);
}

std::string NumberField(int n, int width) {
  std::string digits = NumText(Wrap16(n));
  size_t w = static_cast<size_t>(width < 0 ? 0 : width);
  // The last characters are kept: 12345 in width 4 gives "2345".
  if (digits.size() > w) return digits.substr(digits.size() - w);
  return std::string(w - digits.size(), ' ') + digits;
}

double TextValue(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  double sign = 1;
  if (text[i] == '-' || text[i] == '+') {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  double value = 0;
  // Reading stops at the first character that is not a digit, so "-12.5" gives 12 here, then adds
  // 0.5 below and takes the sign last.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
      value += (text[i] - '0') * scale;
  }
  return sign * value;
}
