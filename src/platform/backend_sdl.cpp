#include "platform/backend_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/key_codes.h"
#include "platform/page_convert.h"

namespace {

// Waiting loops sleep this long in the event queue when nothing happens.
constexpr int kIdleWaitMs = 5;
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

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

int ButtonBit(uint8_t sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return 1;
  if (sdlButton == SDL_BUTTON_RIGHT) return 2;
  return 0;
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
    case SDLK_F5: return keycode::kF5;
    case SDLK_F6: return keycode::kF6;
    case SDLK_F7: return keycode::kF7;
    case SDLK_F8: return keycode::kF8;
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
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (!ShowsWindows(SDL_GetCurrentVideoDriver())) {
    error = std::string("no window system to open the window on (SDL could only offer its '") +
            SDL_GetCurrentVideoDriver() + "' driver; is DISPLAY or WAYLAND_DISPLAY set?)";
    SDL_Quit();
    return false;
  }
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenW, kScreenH, SDL_WINDOW_RESIZABLE);
  if (!window_ || !CreateRenderer(error) || !CreatePointer(error)) {
    if (error.empty()) error = SDL_GetError();
    Close();
    return false;
  }
  pixels_.assign(static_cast<size_t>(kScreenW) * kScreenH, 0xFF000000u);
  lastPage_.clear();
  frameStale_ = true;
  pumpsSinceButton_ = kPumpsPerButtonChange;
  pumpsSinceMove_ = kPumpsPerButtonChange;
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  UpdateScaling();
  Display();
  return true;
}

bool SdlBackend::CreateRenderer(std::string& error) {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  SDL_RenderSetLogicalSize(renderer_, kScreenW, kScreenH);
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             kScreenW, kScreenH);
  if (!frame_) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

bool SdlBackend::CreatePointer(std::string& error) {
  pointer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                               kArrowW, kArrowH);
  if (!pointer_) {
    error = SDL_GetError();
    return false;
  }
  uint32_t arrow[kArrowW * kArrowH];
  for (int y = 0; y < kArrowH; ++y) {
    for (int x = 0; x < kArrowW; ++x) {
      const char c = kArrow[y][x];
      arrow[y * kArrowW + x] = c == 'X' ? 0xFF000000u : (c == '.' ? 0xFFFFFFFFu : 0u);
    }
  }
  SDL_UpdateTexture(pointer_, nullptr, arrow, kArrowW * 4);
  SDL_SetTextureBlendMode(pointer_, SDL_BLENDMODE_BLEND);
  return true;
}

void SdlBackend::Close() {
  if (audioDevice_ != 0) SDL_CloseAudioDevice(audioDevice_);
  audioDevice_ = 0;
  audioTried_ = false;
  if (pointer_) SDL_DestroyTexture(pointer_);
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  const bool wasOpen = window_ != nullptr;
  if (window_) SDL_DestroyWindow(window_);
  pointer_ = nullptr;
  frame_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  pending_.clear();
  framePending_ = false;
  if (wasOpen) SDL_Quit();
}

void SdlBackend::Present(const uint8_t* page, const uint8_t palette[256][3], bool pointerShown,
                         int pointerX, int pointerY, bool now) {
  if (!window_) return;
  const size_t bytes = static_cast<size_t>(kScreenW) * kScreenH;
  // Pointer-only changes skip the conversion.
  const bool samePicture = lastPage_.size() == bytes &&
                           std::memcmp(lastPage_.data(), page, bytes) == 0 &&
                           std::memcmp(lastPalette_, palette, sizeof(lastPalette_)) == 0;
  // What is on the window, or about to be, already: a pointer shown again
  // after a redraw that kept it on the page needs no second frame.
  const bool samePointer = pointerShown == pointerShown_ &&
                           (!pointerShown || (pointerX == pointerX_ && pointerY == pointerY_));
  if (!now && samePicture && samePointer) return;
  if (!samePicture) {
    lastPage_.assign(page, page + bytes);
    std::memcpy(lastPalette_, palette, sizeof(lastPalette_));
    PageToArgb(page, palette, pixels_.data());
    frameStale_ = true;
  }
  pointerShown_ = pointerShown;
  pointerX_ = pointerX;
  pointerY_ = pointerY;
  const double since =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - lastDisplay_).count();
  if (now || since >= RefreshSeconds()) {
    Display();
  } else {
    framePending_ = true;
  }
}

void SdlBackend::Display() {
  if (frameStale_) {
    SDL_UpdateTexture(frame_, nullptr, pixels_.data(), kScreenW * 4);
    frameStale_ = false;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  if (pointerShown_) {
    const SDL_Rect at{pointerX_, pointerY_, kArrowW, kArrowH};
    SDL_RenderCopy(renderer_, pointer_, nullptr, &at);
  }
  SDL_RenderPresent(renderer_);
  lastDisplay_ = std::chrono::steady_clock::now();
  framePending_ = false;
}

double SdlBackend::RefreshSeconds() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return 1.0 / mode.refresh_rate;
  }
  return 1.0 / 60.0;
}

void SdlBackend::UpdateScaling() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // Whole multiples stay sharp; a smaller window still shows all of the screen.
  SDL_RenderSetIntegerScale(renderer_, (w >= kScreenW && h >= kScreenH) ? SDL_TRUE : SDL_FALSE);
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
  UpdateScaling();
}

void SdlBackend::Pump(KitInput& input, bool mayWait) {
  if (!window_) return;
  SDL_Event event;
  bool any = false;
  while (SDL_PollEvent(&event)) {
    Take(event);
    any = true;
  }
  if (!any && mayWait && SDL_WaitEventTimeout(&event, kIdleWaitMs)) {
    Take(event);
    while (SDL_PollEvent(&event)) Take(event);
  }
  ApplyPending(input);
  const SDL_Keymod mod = SDL_GetModState();
  input.ctrl = (mod & KMOD_CTRL) != 0;
  input.shift = ((mod & KMOD_RSHIFT) ? 1 : 0) | ((mod & KMOD_LSHIFT) ? 2 : 0);
  if (framePending_) {
    const double since =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - lastDisplay_).count();
    if (since >= RefreshSeconds()) Display();
  }
}

void SdlBackend::Take(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      pending_.push_back({PendingInput::kMotion, event.motion.x, event.motion.y});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (const int bit = ButtonBit(event.button.button); bit != 0) {
        pending_.push_back({PendingInput::kMotion, event.button.x, event.button.y});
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
        for (int code : codes) pending_.push_back({PendingInput::kKey, code, 0});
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
        UpdateScaling();
        Display();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        Display();
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      frameStale_ = true;
      Display();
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
  if (code >= 0) pending_.push_back({PendingInput::kKey, code, 0});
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
      input.keys.push_back(next.a);
    }
    pending_.pop_front();
  }
}

void SdlBackend::WarpPointer(int x, int y) {
  if (!window_ || SDL_GetMouseFocus() != window_) return;
  int wx = 0, wy = 0;
  SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x) + 0.5f,
                            static_cast<float>(y) + 0.5f, &wx, &wy);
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
}
