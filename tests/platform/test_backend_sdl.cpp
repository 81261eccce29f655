// The window backend on SDL's offscreen video driver: key and button
// mapping, the close button, and what a present puts on the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend_sdl.h"
#include "platform/kit.h"
#include "platform/kit_damage.h"
#include "support/child_process.h"

namespace {

class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnv("SDL_VIDEODRIVER", "offscreen");
    SetEnv("SDL_AUDIODRIVER", "dummy");
    // The software renderer: no GL driver needed, and none to leak memory.
    SetEnv("SDL_RENDER_DRIVER", "software");
    SetEnv("SDL_FRAMEBUFFER_ACCELERATION", "0");
    std::string error;
    ASSERT_TRUE(backend.Open(error)) << error;
    for (uint32_t id = 1; id < 100 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override { backend.Close(); }

  void PushKey(SDL_Keycode key, uint16_t mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  void PushButton(bool down, uint8_t button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  void PushWindowEvent(uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  std::vector<int> Keys() {
    backend.Pump(input, false);
    std::vector<int> keys;
    for (const KeyPress& k : input.keys) keys.push_back(k.code);
    input.keys.clear();
    return keys;
  }

  SdlBackend backend;
  SDL_Window* window = nullptr;
  KitInput input;
};

TEST_F(SdlWindow, OpensTitledAt800By600) {
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Orbelin Atlas");
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);
}

TEST_F(SdlWindow, KeysReachTheProgramAsItsCodes) {
  const struct {
    SDL_Keycode key;
    uint16_t mod;
    int code;
  } cases[] = {
      {SDLK_RETURN, 0, 13},           {SDLK_KP_ENTER, 0, 13},      {SDLK_ESCAPE, 0, 27},
      {SDLK_BACKSPACE, 0, 8},         {SDLK_TAB, 0, 9},            {SDLK_TAB, KMOD_LSHIFT, 1015},
      {SDLK_UP, 0, 1072},             {SDLK_DOWN, 0, 1080},        {SDLK_LEFT, 0, 1075},
      {SDLK_RIGHT, 0, 1077},          {SDLK_PAGEUP, 0, 1073},      {SDLK_PAGEDOWN, 0, 1081},
      {SDLK_HOME, 0, 1071},           {SDLK_END, 0, 1079},         {SDLK_INSERT, 0, 1082},
      {SDLK_DELETE, 0, 1083},         {SDLK_F5, 0, 1063},          {SDLK_F6, 0, 1064},
      {SDLK_F7, 0, 1065},             {SDLK_F8, 0, 1066},          {SDLK_KP_8, 0, 1072},
  };
  for (const auto& c : cases) {
    PushKey(c.key, c.mod);
    EXPECT_EQ(Keys(), std::vector<int>{c.code}) << SDL_GetKeyName(c.key);
  }
  // Keys that send text come as text; F11 and numbers on the keypad with
  // Num Lock on never reach the program as keys.
  PushKey(SDLK_a);
  PushKey(SDLK_F11);
  PushKey(SDLK_KP_8, KMOD_NUM);
  EXPECT_EQ(Keys(), std::vector<int>{});
}

// Ctrl with a letter gives its control code, and each key keeps the Shift
// and Ctrl of its press: the modifier state SDL reports by the time the
// program reads the key (here: nothing held) must not change what it meant.
TEST_F(SdlWindow, CtrlLettersAreControlCodesThatKeepTheShiftOfTheirPress) {
  PushKey(SDLK_z, KMOD_LCTRL);
  PushKey(SDLK_z, KMOD_LCTRL | KMOD_LSHIFT);
  PushKey(SDLK_y, KMOD_RCTRL | KMOD_RSHIFT);
  PushKey(SDLK_a, KMOD_LCTRL);
  PushKey(SDLK_z, KMOD_LCTRL | KMOD_LALT);   // AltGr: left to the text
  backend.Pump(input, false);
  std::vector<std::pair<int, int>> keys;
  for (const KeyPress& k : input.keys) keys.emplace_back(k.code, k.shiftState);
  input.keys.clear();
  EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{26, 4}, {26, 6}, {25, 5}, {1, 4}}));
  EXPECT_EQ(input.shift, 0);
  EXPECT_FALSE(input.ctrl);
}

TEST_F(SdlWindow, TextInputGivesLatin1Codes) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SDL_GetWindowID(window);
  std::strcpy(e.text.text, "A\xC3\xA9");
  SDL_PushEvent(&e);
  EXPECT_EQ(Keys(), (std::vector<int>{'A', 233}));
}

TEST_F(SdlWindow, TheCloseButtonIsEsc) {
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  EXPECT_EQ(Keys(), std::vector<int>{27});
}

TEST_F(SdlWindow, AQuickClickIsSeenWhereItHappensAndHeldLongEnough) {
  // A click at a new place, as a tap or a scripted click gives it: the move,
  // the press and the release all arrive at once.
  PushButton(true, SDL_BUTTON_RIGHT, 120, 130);
  PushButton(false, SDL_BUTTON_RIGHT, 120, 130);
  std::vector<int> seen;
  int arrived = -1;
  for (int i = 0; i < 40; ++i) {
    backend.Pump(input, false);
    if (arrived < 0 && input.rawX == 120 && input.rawY == 130) arrived = i;
    seen.push_back(input.buttons);
  }
  EXPECT_EQ(arrived, 0);
  int firstDown = 0;
  while (firstDown < 40 && seen[firstDown] != 2) ++firstDown;
  // A loop that polls the position and then the buttons must find the
  // pointer at its place before the press, or it acts on the old place.
  EXPECT_GE(firstDown, 10) << "the pointer must be seen where it went before the press";
  ASSERT_LT(firstDown, 40);
  int down = firstDown;
  while (down < 40 && seen[down] == 2) ++down;
  EXPECT_GE(down - firstDown, 10) << "the press must last for several polls";
  EXPECT_LT(down, 40) << "and the release must follow";
  EXPECT_EQ(seen.back(), 0);

  // A press where the pointer already is needs no wait for it.
  PushButton(true, SDL_BUTTON_LEFT, 120, 130);
  backend.Pump(input, false);
  EXPECT_EQ(input.buttons, 1);
}

// The window's pixel at (x, y) as 0xRRGGBB.
uint32_t WindowPixel(SDL_Window* window, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || x >= surface->w || y >= surface->h) return 0xDEADBEEFu;
  uint32_t raw;
  std::memcpy(&raw, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch +
                        x * surface->format->BytesPerPixel, 4);
  uint8_t r, g, b;
  SDL_GetRGB(raw, surface->format, &r, &g, &b);
  return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

const std::vector<PageRect> kWholePage{PageRect{0, 0, kScreenW, kScreenH}};

TEST_F(SdlWindow, PresentShowsThePaletteColoursAndThePointerOnTop) {
  std::vector<uint8_t> page(kScreenW * kScreenH, 1);
  page[0] = 2;
  uint8_t palette[256][3] = {};
  palette[1][0] = 63;  // red, full
  palette[2][1] = 10;  // dark green
  backend.Present(page.data(), palette, kWholePage, true, 100, 100, true);
  backend.Flush();
  auto at = [&](int x, int y) { return WindowPixel(window, x, y); };
  EXPECT_EQ(at(0, 0), 0x002800u);    // (10 << 2) | (10 >> 4) = 40
  EXPECT_EQ(at(50, 50), 0xFF0000u);
  EXPECT_EQ(at(100, 100), 0x000000u);  // the arrow's outline
  EXPECT_EQ(at(101, 105), 0xFFFFFFu);  // and its inside
  EXPECT_EQ(page[100 * kScreenW + 100], 1) << "the pointer is never drawn into the page";

  backend.Present(page.data(), palette, {}, false, 100, 100, true);
  backend.Flush();
  EXPECT_EQ(at(101, 105), 0xFF0000u) << "a hidden pointer is not drawn";
}

TEST_F(SdlWindow, OnlyTheChangedPartsAreConvertedAndOneRefreshShowsThemAll) {
  std::vector<uint8_t> page(kScreenW * kScreenH, 1);
  uint8_t palette[256][3] = {};
  palette[1][0] = 63;
  palette[2][2] = 63;
  backend.Present(page.data(), palette, kWholePage, false, 0, 0, true);
  backend.Flush();
  const int displays = backend.DisplayCount();
  // Page pixels outside the rectangles given are taken as unchanged.
  std::fill(page.begin(), page.end(), 2);
  backend.Present(page.data(), palette, {PageRect{10, 20, 30, 40}}, false, 0, 0, true);
  backend.Present(page.data(), palette, {PageRect{500, 500, 16, 16}}, false, 0, 0, false);
  backend.Flush();
  EXPECT_EQ(backend.DisplayCount(), displays + 1) << "both went to the window in one picture";
  EXPECT_EQ(WindowPixel(window, 10, 20), 0x0000FFu);
  EXPECT_EQ(WindowPixel(window, 39, 59), 0x0000FFu);
  EXPECT_EQ(WindowPixel(window, 515, 515), 0x0000FFu);
  EXPECT_EQ(WindowPixel(window, 40, 20), 0xFF0000u);
  EXPECT_EQ(WindowPixel(window, 10, 60), 0xFF0000u);
  EXPECT_EQ(WindowPixel(window, 516, 500), 0xFF0000u);
}

TEST_F(SdlWindow, TheScreenKeepsItsShapeWholeMultiplesWhereTheyFit) {
  std::vector<uint8_t> page(kScreenW * kScreenH, 1);
  page[0] = 2;  // the top-left pixel
  uint8_t palette[256][3] = {};
  palette[1][0] = 63;
  palette[2][1] = 63;
  backend.Present(page.data(), palette, kWholePage, false, 0, 0, true);
  const struct {
    int w, h;
    int left, top, scale2x;  // the picture's corner and twice its scale
  } cases[] = {
      {1000, 700, 100, 50, 2},   // room for 1 x: centred, black around it
      {1700, 1300, 50, 50, 4},   // 2 x
      {700, 600, 0, 37, 1},      // smaller: 700 x 525, centred
  };
  for (const auto& c : cases) {
    SDL_SetWindowSize(window, c.w, c.h);
    backend.Pump(input, false);
    backend.Flush();
    EXPECT_EQ(WindowPixel(window, c.left, c.top), 0x00FF00u) << c.w << " x " << c.h;
    EXPECT_EQ(WindowPixel(window, c.left + 3 * c.scale2x / 2, c.top + 3 * c.scale2x / 2),
              0xFF0000u) << c.w << " x " << c.h;
    if (c.left > 0) {
      EXPECT_EQ(WindowPixel(window, c.left - 1, c.top), 0u) << c.w << " x " << c.h;
    }
    if (c.top > 0) {
      EXPECT_EQ(WindowPixel(window, c.left, c.top - 1), 0u) << c.w << " x " << c.h;
    }
  }
  // The pointer follows the picture: a motion at the picture's corner is (0, 0).
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(window);
  e.motion.x = 0 + 350;
  e.motion.y = 37 + 262;
  SDL_PushEvent(&e);
  backend.Pump(input, false);
  EXPECT_EQ(input.rawX, 400);
  EXPECT_EQ(input.rawY, 299);
}

// Sets an environment variable (or removes it, for nullptr) for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
      had_ = true;
    }
    SetEnv(name, value);
  }
  ~ScopedEnv() {
    SetEnv(name_.c_str(), had_ ? old_.c_str() : nullptr);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

TEST(SdlWindowOpen, WithoutAWindowSystemItFailsRatherThanRunUnseen) {
  // No display to reach: SDL falls back to a driver that shows nothing, and
  // the editor would wait for input that can never come.
  const ScopedEnv display("DISPLAY", ":9999");
  const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  const ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  SdlBackend backend;
  std::string error;
  const bool opened = backend.Open(error);
  const std::string used = opened ? SDL_GetCurrentVideoDriver() : "";
  backend.Close();
  if (opened) {
    // A machine with another way to show a window (a console's own screen).
    EXPECT_NE(used, "offscreen");
    EXPECT_NE(used, "dummy");
  } else {
    EXPECT_NE(error.find("no window system"), std::string::npos) << error;
  }
}

}  // namespace
