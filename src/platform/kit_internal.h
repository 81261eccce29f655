// Shared inner state of the kit; included only by files of src/platform/.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_damage.h"

struct XmsBlock {
  bool used = false;
  std::vector<uint8_t> bytes;     // (size \ 1024 + 1) KB
  bool hasRect = false;           // set by SaveRectToXms
  int rectW = 0, rectH = 0;       // size of the saved rectangle after clipping
  int offsetX = 0, offsetY = 0;   // how far clipping moved its top-left corner
};

// Input as the backend delivers it; the kit applies MouseLimit on top.
// A key and the shift state (as KeyShiftState gives it) when it was pressed.
struct KeyPress {
  int code = 0;
  int shiftState = 0;
};

struct KitInput {
  int rawX = 0, rawY = 0;         // pointer in screen pixels
  int buttons = 0;                // bit 1 left, bit 2 right
  bool ctrl = false;
  int shift = 0;                  // bit 0 right Shift, bit 1 left Shift
  int wheelRight = 0, wheelDown = 0;  // notches not yet read
  std::deque<KeyPress> keys;      // oldest first
};

struct Kit {
  Backend* backend = nullptr;
  bool noXms = false;
  bool videoOpen = false;

  std::vector<uint8_t> pages[2];  // 800 * 600 each
  int drawPage = 0;
  int shownPage = 0;
  uint8_t palette[256][3] = {};   // 6-bit red, green, blue

  int clipX1 = 0, clipY1 = 0, clipX2 = kScreenW, clipY2 = kScreenH;  // x2, y2 exclusive

  std::vector<XmsBlock> xms;      // index = handle; 0 unused

  KitInput input;
  int lastKeyShiftState = 0;      // of the key ReadKey last gave
  int mouseX = 0, mouseY = 0, buttons = 0;   // as of the last MousePoll
  bool pointerShown = false;
  // The pointer as of the last input call. The program hides the pointer
  // while it draws and shows it again before it polls; a page shown in
  // between still carries the pointer, as a hardware pointer would.
  bool pointerShownAtPoll = false;
  int limX1 = 0, limY1 = 0, limX2 = kScreenW - 1, limY2 = kScreenH - 1;

  // What the window shows, as of the last present: the page's pixels, and
  // where each page may differ from them. Drawing marks what it covers; a
  // present compares only the marked blocks and hands on those that changed.
  std::vector<uint8_t> presented;
  Damage damage[2];
  bool repaintAll = true;         // palette changed, or nothing presented yet
  bool presentedPointer = false;  // the pointer as last presented
  int presentedX = 0, presentedY = 0;
  std::string title;
  // Input calls since the loop last called AwaitInput. A loop that awaits
  // pumps a few times a pass; past kPumpsWithoutAwait (and until a loop
  // first awaits) the pumps present what changed and may wait themselves.
  static constexpr int kPumpsWithoutAwait = 64;
  int pumpsSinceAwait = kPumpsWithoutAwait;

};

Kit& TheKit();                    // fatal when the kit has not been started

// Drawing calls this for the rectangle it wrote on the drawing page (cut to
// the screen).
inline void MarkDrawn(Kit& k, int x, int y, int w, int h) {
  MarkRect(k.damage[k.drawPage], x, y, w, h);
}

// Presents the shown page when it, the palette or the pointer changed since
// the last present. now: ShowPage asks.
void PresentShown(Kit& k, bool pointerShown, bool now);
