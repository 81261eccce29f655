/*
 * Shows a modal message box and loops until a key or a mouse press picks a button. LayOutBox works
 * out the geometry once, and both the drawing and the pointer test use it, so what is seen and
 * what can be pressed stay in step. Buttons are numbered from 1 throughout, which leaves 0 to mean
 * no choice yet and keeps the loop running. The small helpers for key reading, line shortening and
 * the dialog panel also serve callers outside the box.
 */
#include "screens/button_box.h"

#include <cctype>

#include "model/numbers.h"
#include "screens/screen_guard.h"
#include "platform/key_codes.h"
#include "platform/kit.h"

namespace {

struct BoxLayout {
  int x0 = 0, y0 = 0, widthPx = 0, height = 0;
  int buttonW = 0, gap = 0, rowY = 0;
  int ButtonX(int i) const { return x0 + gap + (i - 1) * (buttonW + gap); }
};

BoxLayout LayOutBox(const std::vector<std::string>& lines,
                    const std::vector<std::string>& buttons) {
  BoxLayout b;
  int n = static_cast<int>(lines.size());
  int m = static_cast<int>(buttons.size());
  int w = 20;
  // Widths are counted in 8-pixel characters, with two spare for the margins and 20 as the least.
  // A longest line of 44 gives w = 46, a box 368 pixels wide and x0 = 216.
  for (const std::string& line : lines) w = MaxOf(w, static_cast<int>(line.size()) + 2);
  b.widthPx = 8 * w;
  b.height = 16 * n + 32;
  b.x0 = Nearest((800.0f - b.widthPx) / 2.0f);
  b.y0 = Nearest((600.0f - b.height) / 2.0f);
  // Every button takes the width of the first caption.
  b.buttonW = 8 * static_cast<int>(buttons[0].size());
  // The space left over is shared among m + 1 gaps. In a 368-pixel box, three 56-pixel buttons
  // leave gaps of 50 and start at 266, 372 and 478 when x0 is 216.
  b.gap = Nearest(static_cast<float>(b.widthPx - m * b.buttonW) / static_cast<float>(m + 1));
  b.rowY = b.y0 + b.height - 24;
  return b;
}

void DrawButtons(const BoxLayout& b, const std::vector<std::string>& buttons, int focus) {
  for (int i = 1; i <= static_cast<int>(buttons.size()); ++i) {
    const std::string& caption = buttons[i - 1];
    int x = b.ButtonX(i);
    DrawText(x, b.rowY, caption, 3, 4);
    if (i == focus)
      DrawBox(x, b.rowY, x + 8 * static_cast<int>(caption.size()) - 1, b.rowY + 15, 0);
  }
}

// Captions may be padded with spaces to equal widths, so "CANCEL " must match too; one of spaces
// alone never does.
bool IsCancel(const std::string& caption) {
  size_t first = caption.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  size_t last = caption.find_last_not_of(' ');
  std::string word = caption.substr(first, last - first + 1);
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word == "CANCEL";
}

// Esc closes a box with one button, or picks the last button called CANCEL.
int EscChoice(const std::vector<std::string>& buttons, int choice) {
  // With several buttons and no CANCEL the choice passes through unchanged, so Esc leaves the box
  // open.
  int m = static_cast<int>(buttons.size());
  if (m == 1) choice = 1;
  for (int i = 1; i <= m; ++i)
    if (IsCancel(buttons[i - 1])) choice = i;
  return choice;
}

int ButtonUnderPointer(const BoxLayout& b, int buttonCount, int x, int y) {
  int choice = 0;
  // A press in a gap between buttons also ends as 0, and the box keeps waiting.
  if (!PointInRect(x, y, b.x0 + b.gap, b.rowY, b.x0 + b.widthPx - b.gap, b.rowY + 16)) return 0;
  for (int i = 1; i <= buttonCount; ++i) {
    int bx = b.ButtonX(i);
    if (PointInRect(x, y, bx, b.rowY, bx + b.buttonW, b.rowY + 16)) choice = i;
  }
  return choice;
}

}  // namespace

int ReadKeyCodeUpper() {
  int k = ReadKey();
  // toupper is defined only for unsigned char values and EOF, so the 1000 + scan code keys must
  // bypass it.
  if (k >= 0 && k <= 255) k = std::toupper(k);
  return k;
}

std::string FitBoxLine(const std::string& line) {
  if (line.size() <= kBoxLineMax) return line;
  // The three dots count towards the limit: a line of 100 characters keeps its last 93.
  return "..." + line.substr(line.size() - (kBoxLineMax - 3));
}

int ButtonBox(const std::vector<std::string>& givenLines, const std::vector<std::string>& buttons) {
  // LayOutBox reads the first caption, so an empty list has to stop here.
  if (buttons.empty()) return 0;
  // Long lines (deep folder paths) would push the box off the screen.
  std::vector<std::string> lines;
  for (const std::string& line : givenLines) lines.push_back(FitBoxLine(line));
  ModalScreen screen(kOwnBlock);

  BoxLayout b = LayOutBox(lines, buttons);
  FillBox(b.x0, b.y0, b.x0 + b.widthPx, b.y0 + b.height, 0);
  FillBox(b.x0 + 2, b.y0 + 2, b.x0 + b.widthPx - 2, b.y0 + b.height - 2, 3);
  for (int i = 1; i <= static_cast<int>(lines.size()); ++i)
    DrawText(b.x0 + 10, b.y0 + 16 * i - 6, lines[i - 1], 4, 3);

  int m = static_cast<int>(buttons.size());
  int choice = 0, focus = 1;
  DrawButtons(b, buttons, focus);
  MouseShow();

  // A press that begins as the box opens was meant for what opened it (the
  // second click of a double click): it counts only once released and pressed anew.
  const double opened = ClockSeconds();
  // As wasDown starts false, a button already held looks like a new press on the first pass and
  // meets the same time test.
  bool wasDown = false, ignoring = false;
  while (choice == 0) {
    AwaitInput();
    int k = ReadKeyCodeUpper();
    if (k > 0) {
      if (k == keycode::kEsc) choice = EscChoice(buttons, choice);
      else if (k == keycode::kSpace || k == keycode::kTab) focus = focus % m + 1;
      else if (k == keycode::kEnter) choice = focus;
      // Repainting the captions wipes the focus frame from its former button.
      DrawButtons(b, buttons, focus);
    }
    MousePoll();
    bool down = (MouseButtons() & 1) != 0;
    // Decided only as a press begins, so an early press stays ignored however long it is held.
    if (down && !wasDown) ignoring = ClockSeconds() - opened < kEarlyPressSeconds;
    wasDown = down;
    // A press overrules a key read in the same pass.
    if (down && !ignoring) choice = ButtonUnderPointer(b, m, MouseX(), MouseY());
  }
  return choice;
}

void DrawDialogPanel(int bottom) {
  FillBox(300, 200, 600, bottom, 0);
  // The second fill lies two pixels inside the first, which stays visible as the edge.
  FillBox(302, 202, 598, bottom - 2, 3);
}
