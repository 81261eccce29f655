// A backend without a window: input comes from a list of steps (the replay
// script language, or queued from code), time is virtual and advances 1 ms at
// every pump, so a run is the same on every machine.
//
// Stepping rule: a step is applied only after the program has pumped input at
// least kPollsPerStep times since the previous one, and after a `wait` only
// once its milliseconds of program time have passed. Keys go into the
// keyboard buffer, so keys typed ahead wait there as on a real keyboard.
// When no step is left (or at `end`), the exhausted handler runs once.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/kit_backend.h"
#include "platform/replay_script.h"

class HeadlessBackend : public Backend {
 public:
  static constexpr int kPollsPerStep = 10;

  HeadlessBackend() = default;
  explicit HeadlessBackend(const std::vector<ReplayStep>& steps);

  // The script's steps, queued from code.
  void Queue(const ReplayStep& step);
  void Move(int x, int y);
  void Press(int buttons = 1);
  void Release();
  void Click(int x, int y, int buttons = 1);  // three steps
  void Key(int code);
  void Type(const std::string& text);         // one step per character
  void Ctrl(bool down);
  void Shift(bool down);
  void Wheel(int right, int down);
  void Wait(int64_t ms);
  void Shot(const std::string& file);
  void End();

  // Runs once when the steps are used up. The default ends the process at
  // once with status 0, like pulling the plug.
  void SetExhaustedHandler(std::function<void()> handler);

  int64_t NowMs() const { return nowMs_; }
  int64_t PollCount() const { return polls_; }
  size_t StepsLeft() const { return steps_.size(); }
  bool Exhausted() const { return exhausted_; }
  int PresentCount() const { return presents_; }
  // Pixels the presents so far had to convert, and the parts of the last one.
  int64_t PresentedArea() const { return presentedArea_; }
  const std::vector<PageRect>& LastChanged() const { return lastChanged_; }
  int BeepCount() const { return beeps_; }
  const std::string& Title() const { return title_; }

  bool Open(std::string& error) override;
  void Close() override;
  void Present(const uint8_t* page, const uint8_t palette[256][3],
               const std::vector<PageRect>& changed, bool pointerShown, int pointerX,
               int pointerY, bool now) override;
  void Pump(KitInput& input, bool mayWait) override;
  void WarpPointer(int x, int y) override;
  double Now() override;
  void Beep() override;
  void SetTitle(const std::string& title) override;

 private:
  void Apply(const ReplayStep& step, KitInput& input);
  void WriteShot(const std::string& file);

  std::deque<ReplayStep> steps_;
  std::function<void()> exhaustedHandler_;
  bool exhausted_ = false;
  int64_t nowMs_ = 0;
  int64_t polls_ = 0;
  int64_t pollsSinceStep_ = 0;
  int64_t readyAtMs_ = 0;
  int x_ = 0, y_ = 0, buttons_ = 0;
  bool ctrl_ = false, shift_ = false;
  int presents_ = 0;
  int64_t presentedArea_ = 0;
  std::vector<PageRect> lastChanged_;
  int beeps_ = 0;
  std::string title_;
};

// The default exhausted handler: flushes the standard streams and ends the
// process with status 0 without running any exit handlers.
[[noreturn]] void PullThePlug();
