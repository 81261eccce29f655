#include "platform/backend_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/key_codes.h"
#include "platform/page_convert.h"
#if !defined(__EMSCRIPTEN__) && __has_include(<X11/Xlib.h>)
#define ATLAS_X11_ERRORS 1
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif
#ifdef __EMSCRIPTEN__
#include "platform/web/web_page.h"
#endif

namespace {

#ifdef ATLAS_X11_ERRORS
// SDL wakes its wait for events with an event it sends to the window over a
// second connection to the X server. Sent as the window closes, it can reach
// the server after the window is gone, and Xlib's default answer to that
// error ends the program. Nothing is left to wake then: that error alone is
// dropped, every other goes on as before.
using XErrorHandlerFn = int (*)(Display*, XErrorEvent*);
XErrorHandlerFn previousXErrorHandler = nullptr;

int DropLateWakeups(Display* display, XErrorEvent* error) {
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return previousXErrorHandler ? previousXErrorHandler(display, error) : 0;
}

void DropLateWakeupErrors() {
  static bool installed = false;
  if (installed) return;
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (!xlib) return;
  auto setHandler =
      reinterpret_cast<XErrorHandlerFn (*)(XErrorHandlerFn)>(SDL_LoadFunction(xlib, "XSetErrorHandler"));
  if (!setHandler) return;
  previousXErrorHandler = setHandler(DropLateWakeups);
  installed = true;  // libX11 stays loaded: SDL uses it as long as the process runs
}
#endif

// Loops that do not await input sleep this long in the event queue when
// nothing happens.
constexpr int kIdleWaitMs = 5;
// The longest single sleep of Await; it sleeps again while nothing happens.
constexpr int kLongestWaitMs = 1000;
// A button change stays visible for this many pumps before the next one is
// applied, and the pointer stays this long where a press happens before the
// press is applied, so a quick click is never lost between two polls of the
// program nor taken for one at the old place.
constexpr int kPumpsPerButtonChange = 10;

// The arrow, hot spot top left: X outline, . fill.
constexpr const char* kArrow[] = {
    "X           ", "XX          ", "X.X         ", "X..X        ", "X...X       ",
    "X....X      ", "X.....X     ", "X......X    ", "X.......X   ", "X........X  ",
    "X.........X ", "X......XXXXX", "X...X..X    ", "X..XX..X    ", "X.X  X..X   ",
    "XX   X..X   ", "X     X..X  ", "      X..X  ", "       XX   ",
};
constexpr int kArrowW = 12;
constexpr int kArrowH = sizeof(kArrow) / sizeof(kArrow[0]);
// Past this many changed pieces waiting for the window, one box around them.
constexpr size_t kMaxWaiting = 32;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

int ButtonBit(uint8_t sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return 1;
  if (sdlButton == SDL_BUTTON_RIGHT) return 2;
  return 0;
}

// Bit 0 right Shift, bit 1 left Shift, bit 2 Ctrl.
int ShiftStateOf(uint16_t mod) {
  return ((mod & KMOD_RSHIFT) ? 1 : 0) | ((mod & KMOD_LSHIFT) ? 2 : 0) | ((mod & KMOD_CTRL) ? 4 : 0);
}

// Ctrl with a letter gives its control code 1..26, as a PC keyboard does
// (Ctrl+Z is 26); AltGr, which arrives as Ctrl+Alt, is left to the text.
int ControlCode(SDL_Keycode key, uint16_t mod) {
  if (!(mod & KMOD_CTRL) || (mod & KMOD_ALT)) return -1;
  if (key < SDLK_a || key > SDLK_z) return -1;
  return static_cast<int>(key - SDLK_a) + 1;
}

// The program's code for a key that sends no text; -1 for others.
int ExtendedKeyCode(SDL_Keycode key, uint16_t mod) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keycode::kEnter;
    case SDLK_ESCAPE: return keycode::kEsc;
    case SDLK_BACKSPACE: return keycode::kBackspace;
    case SDLK_TAB: return (mod & KMOD_SHIFT) ? keycode::kShiftTab : keycode::kTab;
    case SDLK_UP: return keycode::kUp;
    case SDLK_DOWN: return keycode::kDown;
    case SDLK_LEFT: return keycode::kLeft;
    case SDLK_RIGHT: return keycode::kRight;
    case SDLK_PAGEUP: return keycode::kPgUp;
    case SDLK_PAGEDOWN: return keycode::kPgDn;
    case SDLK_HOME: return keycode::kHome;
    case SDLK_END: return keycode::kEnd;
    case SDLK_INSERT: return keycode::kIns;
    case SDLK_DELETE: return keycode::kDel;
    case SDLK_F2: return keycode::kF2;
    case SDLK_F5: return keycode::kF5;
    case SDLK_F6: return keycode::kF6;
    case SDLK_F7: return keycode::kF7;
    case SDLK_F8: return keycode::kF8;
    case SDLK_F9: return keycode::kF9;
    default: break;
  }
  // The keypad moves, as on a PC keyboard, while Num Lock is off.
  if (mod & KMOD_NUM) return -1;
  switch (key) {
    case SDLK_KP_8: return keycode::kUp;
    case SDLK_KP_2: return keycode::kDown;
    case SDLK_KP_4: return keycode::kLeft;
    case SDLK_KP_6: return keycode::kRight;
    case SDLK_KP_9: return keycode::kPgUp;
    case SDLK_KP_3: return keycode::kPgDn;
    case SDLK_KP_7: return keycode::kHome;
    case SDLK_KP_1: return keycode::kEnd;
    case SDLK_KP_0: return keycode::kIns;
    case SDLK_KP_PERIOD: return keycode::kDel;
    default: return -1;
  }
}

// SDL falls back to drivers that show nothing when no window system answers;
// the editor would then wait unseen for input that never comes. They are
// used only when asked for by name (the window tests do).
bool ShowsWindows(const char* driver) {
  if (driver == nullptr) return false;
  if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked != nullptr && std::strstr(asked, driver) != nullptr;
}

}  // namespace

SdlBackend::SdlBackend() : start_(std::chrono::steady_clock::now()) {}

SdlBackend::~SdlBackend() { Close(); }

bool SdlBackend::Open(std::string& error) {
  if (window_) return true;
  // Signals end the program as signals do; only the close button asks first.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#ifdef __EMSCRIPTEN__
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#endif
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!ShowsWindows(driver)) {
    error = std::string("no window system to open the window on (SDL could only offer its '") +
            driver + "' driver; is DISPLAY or WAYLAND_DISPLAY set?)";
    SDL_Quit();
    return false;
  }
  // X11 takes changed rectangles of the window's pixels straight from shared
  // memory; the GL path SDL would otherwise put between costs a whole
  // window's drawing for every picture, on the processor when there is no GPU.
  if (std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#ifdef ATLAS_X11_ERRORS
  if (std::strcmp(driver, "x11") == 0) DropLateWakeupErrors();
#endif
#ifdef __EMSCRIPTEN__
  // In a page the canvas stays 800 x 600 (the page scales it), and keys
  // reach the program only while the canvas has the focus.
  const uint32_t flags = 0;
  pointerInside_ = false;
#else
  const uint32_t flags = SDL_WINDOW_RESIZABLE;
#endif
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenW, kScreenH, flags);
  if (!window_ || !TakeSurface()) {
    error = SDL_GetError();
    Close();
    return false;
  }
  frame_.assign(static_cast<size_t>(kScreenW) * kScreenH, 0xFF000000u);
  waiting_.clear();
  dueAt_ = -1;
  shownAt_ = -1;
  pointerShown_ = false;
  pumpsSinceButton_ = kPumpsPerButtonChange;
  pumpsSinceMove_ = kPumpsPerButtonChange;
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  RepaintWindow();
  return true;
}

void SdlBackend::DropSurface() {
  if (ownCanvas_ && canvas_) SDL_FreeSurface(canvas_);
  canvas_ = nullptr;
  ownCanvas_ = false;
  surface_ = nullptr;
}

bool SdlBackend::TakeSurface() {
  DropSurface();
  surface_ = SDL_GetWindowSurface(window_);
  if (!surface_) return false;
  const uint32_t format = surface_->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    canvas_ = surface_;
  } else {
    // Another pixel layout: draw in ours, SDL converts on the way.
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    if (!canvas_) return false;
    ownCanvas_ = true;
  }
  const int w = surface_->w, h = surface_->h;
  if (w >= kScreenW && h >= kScreenH) {
    // Whole multiples stay sharp.
    const int n = std::min(w / kScreenW, h / kScreenH);
    destW_ = kScreenW * n;
    destH_ = kScreenH * n;
  } else if (w * 3 <= h * 4) {
    // A smaller window still shows all of the screen, 4:3 kept.
    destW_ = std::max(w, 1);
    destH_ = std::max(w * 3 / 4, 1);
  } else {
    destH_ = std::max(h, 1);
    destW_ = std::max(h * 4 / 3, 1);
  }
  destX_ = (w - destW_) / 2;
  destY_ = (h - destH_) / 2;
  refresh_ = RefreshSeconds();
  return true;
}

void SdlBackend::Close() {
  if (audioDevice_ != 0) SDL_CloseAudioDevice(audioDevice_);
  audioDevice_ = 0;
  audioTried_ = false;
  DropSurface();
  const bool wasOpen = window_ != nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  pending_.clear();
  waiting_.clear();
  dueAt_ = -1;
  if (wasOpen) SDL_Quit();
#ifdef __EMSCRIPTEN__
  // The program's end: the window never closes otherwise.
  if (wasOpen) WebClosed();
#endif
}

PageRect SdlBackend::PointerBox(int x, int y) const {
  const int right = std::min(x + kArrowW, kScreenW), bottom = std::min(y + kArrowH, kScreenH);
  return PageRect{x, y, right - x, bottom - y};
}

void SdlBackend::AddWaiting(const PageRect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  waiting_.push_back(r);
  if (waiting_.size() <= kMaxWaiting) return;
  // Many pieces: one box around them costs less to send.
  int x0 = kScreenW, y0 = kScreenH, x1 = 0, y1 = 0;
  for (const PageRect& w : waiting_) {
    x0 = std::min(x0, w.x);
    y0 = std::min(y0, w.y);
    x1 = std::max(x1, w.x + w.w);
    y1 = std::max(y1, w.y + w.h);
  }
  waiting_.assign(1, PageRect{x0, y0, x1 - x0, y1 - y0});
}

void SdlBackend::Present(const uint8_t* page, const uint8_t palette[256][3],
                         const std::vector<PageRect>& changed, bool pointerShown, int pointerX,
                         int pointerY, bool) {
  if (!window_) return;
  if (!changed.empty()) {
    ArgbLookup(palette, lookup_);
    for (const PageRect& r : changed) {
      ConvertRect(page, lookup_, r, frame_.data(), kScreenW);
      AddWaiting(r);
    }
  }
  const bool samePointer = pointerShown == pointerShown_ &&
                           (!pointerShown || (pointerX == pointerX_ && pointerY == pointerY_));
  if (!samePointer) {
    if (pointerShown_) AddWaiting(PointerBox(pointerX_, pointerY_));
    if (pointerShown) AddWaiting(PointerBox(pointerX, pointerY));
    pointerShown_ = pointerShown;
    pointerX_ = pointerX;
    pointerY_ = pointerY;
  }
  if (waiting_.empty()) return;
  drew_ = true;
  // The first change of a refresh goes out at once; what follows within the
  // same refresh waits for its end and goes out together.
  if (dueAt_ < 0) dueAt_ = shownAt_ < 0 ? 0 : shownAt_ + refresh_;
  DisplayWhenDue();
}

void SdlBackend::DisplayWhenDue() {
  if (dueAt_ >= 0 && Now() >= dueAt_) Display();
}

void SdlBackend::Flush() {
  if (window_ && (!waiting_.empty() || repaint_)) Display();
}

void SdlBackend::RepaintWindow() {
  repaint_ = true;
  Display();
}

// Row y of the screen, columns x0..x1-1, with the pointer on top, into row.
void SdlBackend::SendRow(int y, int x0, int x1, uint32_t* row) {
  std::memcpy(row, frame_.data() + static_cast<size_t>(y) * kScreenW + x0,
              static_cast<size_t>(x1 - x0) * 4);
  if (!pointerShown_ || !pointerInside_ || y < pointerY_ || y >= pointerY_ + kArrowH) return;
  const char* arrow = kArrow[y - pointerY_];
  const int from = std::max(x0, pointerX_), to = std::min(x1, pointerX_ + kArrowW);
  for (int x = from; x < to; ++x) {
    const char c = arrow[x - pointerX_];
    if (c != ' ') row[x - x0] = c == 'X' ? 0xFF000000u : 0xFFFFFFFFu;
  }
}

SDL_Rect SdlBackend::Send(const PageRect& r) {
  uint32_t row[kScreenW];
  auto* base = static_cast<uint8_t*>(canvas_->pixels);
  const int pitch = canvas_->pitch;
  if (destW_ == kScreenW && destH_ == kScreenH) {
    // One to one: the rows go straight into the window's pixels.
    for (int y = r.y; y < r.y + r.h; ++y) {
      auto* out = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(destY_ + y) * pitch);
      SendRow(y, r.x, r.x + r.w, out + destX_ + r.x);
    }
    return SDL_Rect{destX_ + r.x, destY_ + r.y, r.w, r.h};
  }
  // Scaled: each window pixel takes the screen pixel it falls on.
  const int dx0 = (r.x * destW_ + kScreenW - 1) / kScreenW;
  const int dx1 = ((r.x + r.w) * destW_ + kScreenW - 1) / kScreenW;
  const int dy0 = (r.y * destH_ + kScreenH - 1) / kScreenH;
  const int dy1 = ((r.y + r.h) * destH_ + kScreenH - 1) / kScreenH;
  int rowOf = -1;
  for (int dy = dy0; dy < dy1; ++dy) {
    const int sy = dy * kScreenH / destH_;
    if (sy != rowOf) SendRow(sy, r.x, r.x + r.w, row);
    rowOf = sy;
    auto* out = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(destY_ + dy) * pitch) + destX_;
    for (int dx = dx0; dx < dx1; ++dx) out[dx] = row[dx * kScreenW / destW_ - r.x];
  }
  return SDL_Rect{destX_ + dx0, destY_ + dy0, dx1 - dx0, dy1 - dy0};
}

void SdlBackend::Display() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!canvas_ && !TakeSurface()) return;
    if (repaint_) {
      SDL_FillRect(canvas_, nullptr, SDL_MapRGB(canvas_->format, 0, 0, 0));
      waiting_.assign(1, PageRect{0, 0, kScreenW, kScreenH});
    }
    const bool locked = SDL_MUSTLOCK(canvas_) && SDL_LockSurface(canvas_) == 0;
    std::vector<SDL_Rect> sent;
    for (const PageRect& r : waiting_) sent.push_back(Send(r));
    if (locked) SDL_UnlockSurface(canvas_);
    if (canvas_ != surface_) {
      for (SDL_Rect d : sent) SDL_BlitSurface(canvas_, &d, surface_, &d);
    }
    const int status = repaint_ ? SDL_UpdateWindowSurface(window_)
                                : SDL_UpdateWindowSurfaceRects(
                                      window_, sent.data(), static_cast<int>(sent.size()));
    if (status == 0) break;
    // The surface went with a change of the window's size: take the new one
    // and send everything.
    DropSurface();
    repaint_ = true;
  }
  waiting_.clear();
  repaint_ = false;
  dueAt_ = -1;
  shownAt_ = Now();
  ++displays_;
}

double SdlBackend::RefreshSeconds() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return 1.0 / mode.refresh_rate;
  }
  return 1.0 / 60.0;
}

void SdlBackend::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (full) {
    SDL_SetWindowFullscreen(window_, 0);
    // Without a window manager SDL keeps the full-screen size; ask for ours back.
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
  } else {
    SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  DropSurface();  // taken afresh, with the new size, for the next picture
  RepaintWindow();
}

int SdlBackend::WindowToScreenX(int x) const {
  const int v = x - destX_;
  return v < 0 ? -1 : v * kScreenW / destW_;
}

int SdlBackend::WindowToScreenY(int y) const {
  const int v = y - destY_;
  return v < 0 ? -1 : v * kScreenH / destH_;
}

void SdlBackend::Pump(KitInput& input, bool mayWait) {
  if (!window_) return;
  SDL_Event event;
  bool any = false;
  while (SDL_PollEvent(&event)) {
    Take(event);
    any = true;
  }
  if (!any && mayWait) {
    DisplayWhenDue();
    // Not past the refresh a waiting picture is due at.
    int waitMs = kIdleWaitMs;
    if (dueAt_ >= 0) waitMs = std::min(MillisecondsUntil(dueAt_), kIdleWaitMs);
    if (waitMs > 0 && WaitEvent(event, waitMs)) {
      Take(event);
      while (SDL_PollEvent(&event)) Take(event);
    }
  }
  HandOn(input);
}

void SdlBackend::HandOn(KitInput& input) {
  if (!window_) return;
  ApplyPending(input);
  const SDL_Keymod mod = SDL_GetModState();
  input.ctrl = (mod & KMOD_CTRL) != 0;
  input.shift = ShiftStateOf(mod) & 3;
  DisplayWhenDue();
}

bool SdlBackend::WaitEvent(SDL_Event& event, int ms) {
#ifdef __EMSCRIPTEN__
  // The browser delivers input only while the program gives it the tab.
  WebYield(ms);
  return SDL_PollEvent(&event) != 0;
#else
  return SDL_WaitEventTimeout(&event, ms) != 0;
#endif
}

int SdlBackend::MillisecondsUntil(double until) {
  const double left = until - Now();
  if (left <= 0) return 0;
  return static_cast<int>(std::min(std::ceil(left * 1000), static_cast<double>(kLongestWaitMs)));
}

void SdlBackend::Await(double until) {
  if (!window_) return;
  // Input not yet handed on, or a pass that took input or drew: the program
  // looks again before anything sleeps.
  const bool busy = !pending_.empty() || tookInput_ || drew_;
  tookInput_ = false;
  drew_ = false;
  SDL_Event event;
  if (busy) {
    // The one look at the machine this pass: the input calls only hand on.
    while (SDL_PollEvent(&event)) Take(event);
    return;
  }
  for (;;) {
    DisplayWhenDue();
    if (SDL_PollEvent(&event)) break;
    int waitMs = until < 0 ? kLongestWaitMs : MillisecondsUntil(until);
    if (dueAt_ >= 0) waitMs = std::min(waitMs, MillisecondsUntil(dueAt_));
    if (waitMs <= 0) {
      if (dueAt_ >= 0) continue;  // the picture is due: send it, then wait on
      return;                     // the program's deadline came
    }
    if (WaitEvent(event, waitMs)) break;
  }
  // Taking it marks input for the next call too: the loop that handles it
  // may not be the one that waits next (a box closed by it, say).
  Take(event);
  while (SDL_PollEvent(&event)) Take(event);
}

void SdlBackend::Take(const SDL_Event& event) {
  tookInput_ = true;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      SetPointerInside(true);
      pending_.push_back({PendingInput::kMotion, WindowToScreenX(event.motion.x),
                          WindowToScreenY(event.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (const int bit = ButtonBit(event.button.button); bit != 0) {
        pending_.push_back({PendingInput::kMotion, WindowToScreenX(event.button.x),
                            WindowToScreenY(event.button.y)});
        pending_.push_back(
            {PendingInput::kButton, bit, event.type == SDL_MOUSEBUTTONDOWN ? 1 : 0});
      }
      break;
    case SDL_MOUSEWHEEL: {
      // SDL counts away from the user as positive; the program counts down.
      const int flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      pending_.push_back({PendingInput::kWheel, flip * event.wheel.x, -flip * event.wheel.y});
      break;
    }
    case SDL_TEXTINPUT: {
      std::vector<int> codes;
      if (TextToKeyCodes(event.text.text, codes)) {
        const int shiftState = ShiftStateOf(SDL_GetModState());
        for (int code : codes) pending_.push_back({PendingInput::kKey, code, shiftState});
      }
      break;
    }
    case SDL_KEYDOWN:
      TakeKey(event);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        pending_.push_back({PendingInput::kKey, keycode::kEsc, 0});
      } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        DropSurface();
        RepaintWindow();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        RepaintWindow();
      } else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
        SetPointerInside(false);
      }
      break;
    default:
      break;
  }
}

void SdlBackend::TakeKey(const SDL_Event& event) {
  const SDL_Keycode key = event.key.keysym.sym;
  if (key == SDLK_F11) {
    if (!event.key.repeat) ToggleFullScreen();
    return;
  }
  int code = ExtendedKeyCode(key, event.key.keysym.mod);
  if (code < 0) code = ControlCode(key, event.key.keysym.mod);
  if (code >= 0) pending_.push_back({PendingInput::kKey, code, ShiftStateOf(event.key.keysym.mod)});
}

void SdlBackend::ApplyPending(KitInput& input) {
  if (pumpsSinceButton_ < kPumpsPerButtonChange) ++pumpsSinceButton_;
  if (pumpsSinceMove_ < kPumpsPerButtonChange) ++pumpsSinceMove_;
  while (!pending_.empty()) {
    const PendingInput next = pending_.front();
    if (next.kind == PendingInput::kButton) {
      // The program must see the pointer where the press happens before the
      // press itself: a tap or a quick click brings both at once.
      if (pumpsSinceButton_ < kPumpsPerButtonChange ||
          pumpsSinceMove_ < kPumpsPerButtonChange) {
        return;
      }
      if (next.b) input.buttons |= next.a;
      else input.buttons &= ~next.a;
      pumpsSinceButton_ = 0;
      pending_.pop_front();
      tookInput_ = true;
      return;
    }
    if (next.kind == PendingInput::kMotion) {
      const int x = Clamp(next.a, 0, kScreenW - 1);
      const int y = Clamp(next.b, 0, kScreenH - 1);
      if (x != input.rawX || y != input.rawY) pumpsSinceMove_ = 0;
      input.rawX = x;
      input.rawY = y;
    } else if (next.kind == PendingInput::kWheel) {
      input.wheelRight += next.a;
      input.wheelDown += next.b;
    } else {
      input.keys.push_back({next.a, next.b});
    }
    pending_.pop_front();
    // Handed on after the loop last waited: the loop that sees it, or the one
    // it returns to, looks again before anything sleeps.
    tookInput_ = true;
  }
}

void SdlBackend::SetPointerInside(bool inside) {
#ifdef __EMSCRIPTEN__
  // The page's own pointer shows outside the canvas; ours only over it.
  if (inside == pointerInside_) return;
  pointerInside_ = inside;
  if (!pointerShown_) return;
  AddWaiting(PointerBox(pointerX_, pointerY_));
  if (dueAt_ < 0) dueAt_ = Now() + refresh_;
#else
  (void)inside;
#endif
}

void SdlBackend::WarpPointer(int x, int y) {
  if (!window_ || SDL_GetMouseFocus() != window_) return;
  // The middle of the screen pixel, in window pixels.
  const int wx = destX_ + (2 * x + 1) * destW_ / (2 * kScreenW);
  const int wy = destY_ + (2 * y + 1) * destH_ / (2 * kScreenH);
  SDL_WarpMouseInWindow(window_, wx, wy);
  // The motion SDL reports for the warp must not undo the exact position.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_MOUSEMOTION);
  for (auto it = pending_.begin(); it != pending_.end();) {
    it = it->kind == PendingInput::kMotion ? pending_.erase(it) : it + 1;
  }
}

double SdlBackend::Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void SdlBackend::SetTitle(const std::string& title) {
  title_ = title;
  if (window_) SDL_SetWindowTitle(window_, title_.c_str());
#ifdef __EMSCRIPTEN__
  WebTitle(title_);
#endif
}

bool SdlBackend::OpenAudio() {
  if (audioTried_) return audioDevice_ != 0;
  audioTried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = 22050;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  return audioDevice_ != 0;
}

void SdlBackend::Beep() {
#ifdef __EMSCRIPTEN__
  if (window_) WebBeep();
#else
  if (!window_ || !OpenAudio()) return;
  // A short square tone, faded in and out so it does not click.
  constexpr int kRate = 22050;
  constexpr int kSamples = kRate / 8;
  constexpr int kPeriod = kRate / 880;
  std::vector<int16_t> tone(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    const int edge = std::min(i, kSamples - 1 - i);
    const double fade = edge < 200 ? edge / 200.0 : 1.0;
    const double level = (i % kPeriod) < kPeriod / 2 ? 1.0 : -1.0;
    tone[i] = static_cast<int16_t>(std::lround(level * fade * 6000.0));
  }
  SDL_ClearQueuedAudio(audioDevice_);
  SDL_QueueAudio(audioDevice_, tone.data(), static_cast<uint32_t>(tone.size() * 2));
  SDL_PauseAudioDevice(audioDevice_, 0);
#endif
}
