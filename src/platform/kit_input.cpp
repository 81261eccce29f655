// Mouse, keyboard, clock and beep. What a loop draws on the shown page is
// presented when the pass ends (AwaitInput) or with the next ShowPage, so the
// pointer and a change drawn in the same pass reach the window as one
// picture; a loop that does not await input has it presented at its input
// calls.
#include <utility>

#include "platform/kit_backend.h"
#include "platform/kit_internal.h"

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void PresentIfChanged(Kit& k) {
  if (!k.videoOpen) return;
  const bool pointerMoved = k.pointerShown != k.presentedPointer ||
                            (k.pointerShown && (k.mouseX != k.presentedX || k.mouseY != k.presentedY));
  if (!k.repaintAll && !pointerMoved && IsEmpty(k.damage[k.shownPage])) return;
  PresentShown(k, k.pointerShown, false);
}

// Moves the reported pointer, keeping it inside the limit rectangle.
void PlacePointer(Kit& k, int x, int y) {
  const int nx = Clamp(x, k.limX1, k.limX2);
  const int ny = Clamp(y, k.limY1, k.limY2);
  k.mouseX = nx;
  k.mouseY = ny;
}

// The position follows every input call, as a mouse driver keeps it current:
// a loop that watches only the buttons reads a press where it happened.
void Pump(Kit& k, bool mayWait) {
  if (k.pumpsSinceAwait < Kit::kPumpsWithoutAwait) ++k.pumpsSinceAwait;
  const bool awaits = k.pumpsSinceAwait < Kit::kPumpsWithoutAwait;
  if (awaits) k.backend->HandOn(k.input);
  else k.backend->Pump(k.input, mayWait);
  PlacePointer(k, k.input.rawX, k.input.rawY);
  if (!awaits) PresentIfChanged(k);
  k.pointerShownAtPoll = k.pointerShown;
}

}  // namespace

void MousePoll() {
  Kit& k = TheKit();
  Pump(k, true);
  k.buttons = k.input.buttons;
}

int MouseX() { return TheKit().mouseX; }

int MouseY() { return TheKit().mouseY; }

int MouseButtons() {
  Kit& k = TheKit();
  Pump(k, true);
  return k.input.buttons & 3;
}

void MouseShow() {
  TheKit().pointerShown = true;
}

void MouseHide() {
  TheKit().pointerShown = false;
}

bool MouseShown() { return TheKit().pointerShown; }

void MouseSetPos(int x, int y) {
  Kit& k = TheKit();
  const int sx = Clamp(x, 0, kScreenW - 1);
  const int sy = Clamp(y, 0, kScreenH - 1);
  k.input.rawX = sx;
  k.input.rawY = sy;
  k.backend->WarpPointer(sx, sy);
  PlacePointer(k, sx, sy);
}

void MouseLimit(int x1, int y1, int x2, int y2) {
  Kit& k = TheKit();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  k.limX1 = Clamp(x1, 0, kScreenW - 1);
  k.limX2 = Clamp(x2, 0, kScreenW - 1);
  k.limY1 = Clamp(y1, 0, kScreenH - 1);
  k.limY2 = Clamp(y2, 0, kScreenH - 1);
  // As with a mouse driver, the pointer is pulled inside at once.
  PlacePointer(k, k.mouseX, k.mouseY);
}

// What the last input call brought, as MouseX and MouseY.
void MouseWheel(int& right, int& down) {
  Kit& k = TheKit();
  right = k.input.wheelRight;
  down = k.input.wheelDown;
  k.input.wheelRight = 0;
  k.input.wheelDown = 0;
}

int ReadKey() {
  Kit& k = TheKit();
  Pump(k, k.input.keys.empty());
  if (k.input.keys.empty()) return -1;
  const KeyPress key = k.input.keys.front();
  k.input.keys.pop_front();
  k.lastKeyShiftState = key.shiftState;
  return key.code;
}

int ShiftStateOfLastKey() { return TheKit().lastKeyShiftState; }

bool KeyWaiting() {
  Kit& k = TheKit();
  Pump(k, k.input.keys.empty());
  return !k.input.keys.empty();
}

int KeyShiftState() {
  Kit& k = TheKit();
  Pump(k, true);
  return (k.input.ctrl ? 4 : 0) | (k.input.shift & 3);
}

double ClockSeconds() {
  Kit& k = TheKit();
  Pump(k, true);
  return k.backend->Now();
}

void AwaitInput(double until) {
  Kit& k = TheKit();
  k.pumpsSinceAwait = 0;
  if (!k.videoOpen) return;
  // What the pass drew is shown before the loop sleeps.
  PresentIfChanged(k);
  k.backend->Await(until);
}

void Beep() { TheKit().backend->Beep(); }

void SetWindowTitle(const std::string& title) {
  Kit& k = TheKit();
  if (title == k.title) return;
  k.title = title;
  k.backend->SetTitle(title);
}

std::string WindowTitle() { return TheKit().title; }
