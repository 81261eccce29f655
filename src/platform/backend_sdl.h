// The real window: 800 x 600 logical pixels, resizable, 4:3 kept, F11 for
// full screen. The pointer is an arrow drawn over the presented frame, never
// into a page. Closing the window reaches the program as an Esc key.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/kit_backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  bool Open(std::string& error) override;
  void Close() override;
  void Present(const uint8_t* page, const uint8_t palette[256][3], bool pointerShown,
               int pointerX, int pointerY, bool now) override;
  void Pump(KitInput& input, bool mayWait) override;
  void WarpPointer(int x, int y) override;
  double Now() override;
  void Beep() override;
  void SetTitle(const std::string& title) override;

 private:
  // Input taken from SDL, applied to the program's input in order.
  struct PendingInput {
    enum Kind { kMotion, kButton, kKey, kWheel } kind;
    int a, b;  // motion: x, y; button: bit, down; key: code; wheel: right, down
  };

  void Take(const SDL_Event& event);
  void TakeKey(const SDL_Event& event);
  void ApplyPending(KitInput& input);
  void Display();
  void UpdateScaling();
  void ToggleFullScreen();
  bool CreateRenderer(std::string& error);
  bool CreatePointer(std::string& error);
  double RefreshSeconds() const;
  bool OpenAudio();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;
  SDL_Texture* pointer_ = nullptr;
  std::vector<uint32_t> pixels_;          // the frame as last converted
  std::vector<uint8_t> lastPage_;         // what pixels_ was made from
  uint8_t lastPalette_[256][3] = {};
  bool frameStale_ = true;                // pixels_ not yet in the texture
  bool framePending_ = false;             // a present was put off to the next refresh
  bool pointerShown_ = false;
  int pointerX_ = 0, pointerY_ = 0;
  std::chrono::steady_clock::time_point lastDisplay_;
  std::deque<PendingInput> pending_;
  int pumpsSinceButton_ = 0;
  int pumpsSinceMove_ = 0;                // since input last moved the pointer
  int windowedW_ = kScreenW, windowedH_ = kScreenH;  // size before full screen
  bool audioTried_ = false;
  uint32_t audioDevice_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::string title_ = "Orbelin Atlas";
};
