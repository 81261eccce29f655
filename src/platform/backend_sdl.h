// The real window: 800 x 600 logical pixels, resizable, 4:3 kept (whole
// multiples where they fit), F11 for full screen. Presents convert only the
// changed parts of the page into the frame and send only those to the window
// surface: a change at once when nothing was sent in the current display
// refresh, else with the next refresh, so at most one picture a refresh. The pointer is an arrow drawn
// over the frame on its way to the window, never into a page. Closing the
// window reaches the program as an Esc key.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/kit_backend.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  bool Open(std::string& error) override;
  void Close() override;
  void Present(const uint8_t* page, const uint8_t palette[256][3],
               const std::vector<PageRect>& changed, bool pointerShown, int pointerX,
               int pointerY, bool now) override;
  void Pump(KitInput& input, bool mayWait) override;
  void Await(double until) override;
  void HandOn(KitInput& input) override;
  void WarpPointer(int x, int y) override;
  double Now() override;
  void Beep() override;
  void SetTitle(const std::string& title) override;

  // Pictures sent to the window so far; for tests and measurements.
  int DisplayCount() const { return displays_; }
  // Sends what is waiting to the window now, without waiting for the refresh.
  void Flush();

 private:
  // Input taken from SDL, applied to the program's input in order.
  struct PendingInput {
    enum Kind { kMotion, kButton, kKey, kWheel } kind;
    int a, b;  // motion: x, y; button: bit, down; key: code, shift state; wheel: right, down
  };

  void Take(const SDL_Event& event);
  void TakeKey(const SDL_Event& event);
  void ApplyPending(KitInput& input);
  void ToggleFullScreen();
  void SetPointerInside(bool inside);
  // Waits up to ms for an event; true with it in event.
  bool WaitEvent(SDL_Event& event, int ms);

  // The window's pixels and where the 800 x 600 picture lies in them.
  bool TakeSurface();
  void DropSurface();
  void RepaintWindow();
  SDL_Rect Send(const PageRect& r);
  void SendRow(int y, int x0, int x1, uint32_t* row);
  void Display();
  void DisplayWhenDue();
  int MillisecondsUntil(double until);
  double RefreshSeconds() const;
  void AddWaiting(const PageRect& r);
  PageRect PointerBox(int x, int y) const;
  int WindowToScreenX(int x) const;
  int WindowToScreenY(int y) const;
  bool OpenAudio();

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;        // the window's own pixels
  SDL_Surface* canvas_ = nullptr;         // where Send writes: the surface, or a 32-bit copy
  bool ownCanvas_ = false;
  double refresh_ = 1.0 / 60.0;           // seconds a display refresh takes
  int destX_ = 0, destY_ = 0, destW_ = kScreenW, destH_ = kScreenH;
  std::vector<uint32_t> frame_;           // the page as converted, without the pointer
  uint32_t lookup_[256] = {};
  std::vector<PageRect> waiting_;         // changed on the frame, not yet on the window
  bool repaint_ = false;                  // the whole window must be sent
  bool pointerShown_ = false;             // the pointer in the frame as it is sent
  bool pointerInside_ = true;             // the mouse is over the picture (a page tracks it)
  int pointerX_ = 0, pointerY_ = 0;
  double dueAt_ = -1;                     // when the waiting parts are to be shown
  double shownAt_ = -1;                   // when a picture was last sent
  bool tookInput_ = false;                // taken or handed on since the last Await
  bool drew_ = false;                     // a picture changed since the last Await
  int displays_ = 0;
  std::deque<PendingInput> pending_;
  int pumpsSinceButton_ = 0;
  int pumpsSinceMove_ = 0;                // since input last moved the pointer
  int windowedW_ = kScreenW, windowedH_ = kScreenH;  // size before full screen
  bool audioTried_ = false;
  uint32_t audioDevice_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::string title_ = "Orbelin Atlas";
};
