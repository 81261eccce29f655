// What the kit needs from the machine beneath it. Two implementations: a real
// SDL2 window and a headless one driven by a script; both run the same program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit_internal.h"

class Backend {
 public:
  virtual ~Backend() = default;

  // Opens the 800 x 600 screen; false with the cause in error.
  virtual bool Open(std::string& error) = 0;
  virtual void Close() = 0;

  // Shows a page through the palette (6-bit values), with the pointer drawn
  // on top when pointerShown. changed: the parts of the page that differ
  // from the page of the previous present (all of it after a palette change
  // or the first time); nothing else needs converting. The page is read only
  // during the call. now: ShowPage asked for it. The backend may hold the
  // picture back to the next display refresh, and show at most one picture a
  // refresh: the latest.
  virtual void Present(const uint8_t* page, const uint8_t palette[256][3],
                       const std::vector<PageRect>& changed, bool pointerShown, int pointerX,
                       int pointerY, bool now) = 0;

  // Moves pending input into `input`. Every input operation of the kit calls
  // it; with mayWait and nothing pending it waits a few milliseconds.
  virtual void Pump(KitInput& input, bool mayWait) = 0;

  // Waits until input is pending or Now() reaches until (negative: none);
  // returns at once when input came or a picture was sent since the last
  // call. Hands no input on: the next Pump or HandOn does.
  virtual void Await(double /*until*/) {}

  // The input calls of a loop that awaits: what Await took from the machine
  // goes on to `input`; the machine is asked again at the next Await.
  virtual void HandOn(KitInput& input) { Pump(input, false); }

  virtual void WarpPointer(int x, int y) = 0;
  virtual double Now() = 0;            // monotonic seconds
  virtual void Beep() = 0;
  virtual void SetTitle(const std::string&) {}
};
