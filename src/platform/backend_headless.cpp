/*
 * Replays queued steps as input on a virtual clock. The queueing methods only append to steps_;
 * nothing takes effect until Pump, which moves the clock, takes at most one step and hands it to
 * Apply. Pointer, buttons and modifiers are held in members and copied to the input at every pump,
 * while keys and wheel turns are added to it once. Present draws nothing and only keeps counts.
 */
#include "platform/backend_headless.h"

#include <cstdio>
#include <cstdlib>

#include "platform/key_codes.h"
#include "platform/kit.h"
#include "platform/safe_files.h"

// No exit handlers run: the program is stopped mid-run, and nothing it holds
// is meant to be cleaned up or saved. Sanitizers still report errors as they
// happen; only their leak check at exit is skipped, which would be meaningless
// with the program's state still in use.
void PullThePlug() {
  // _Exit need not write out buffered streams, so they are flushed first.
  std::fflush(nullptr);
  std::_Exit(0);
}

HeadlessBackend::HeadlessBackend(const std::vector<ReplayStep>& steps)
    : steps_(steps.begin(), steps.end()) {}

void HeadlessBackend::Queue(const ReplayStep& step) {
  steps_.push_back(step);
  // Lets Pump go on after the steps ran out; the handler runs again once the new ones are used up.
  exhausted_ = false;
}

void HeadlessBackend::Move(int x, int y) {
  Queue({.kind = StepKind::kMove, .x = x, .y = y});
}

void HeadlessBackend::Press(int buttons) {
  Queue({.kind = StepKind::kPress, .buttons = buttons});
}

void HeadlessBackend::Release() {
  Queue({.kind = StepKind::kRelease});
}

void HeadlessBackend::Click(int x, int y, int buttons) {
  Move(x, y);
  Press(buttons);
  Release();
}

void HeadlessBackend::Key(int code) {
  Queue({.kind = StepKind::kKey, .key = code});
}

void HeadlessBackend::Type(const std::string& text) {
  std::vector<int> codes;
  // The whole text is converted before the first key is queued, so a refused text leaves no
  // partial input.
  if (!TextToKeyCodes(text, codes)) KitFatal("cannot type \"" + text + "\": not Latin-1 text");
  for (int code : codes) Key(code);
}

void HeadlessBackend::Ctrl(bool down) {
  Queue({.kind = StepKind::kCtrl, .down = down});
}

void HeadlessBackend::Shift(bool down) {
  Queue({.kind = StepKind::kShift, .down = down});
}

void HeadlessBackend::Wheel(int right, int down) {
  Queue({.kind = StepKind::kWheel, .x = right, .y = down});
}

void HeadlessBackend::Wait(int64_t ms) {
  Queue({.kind = StepKind::kWait, .ms = ms});
}

void HeadlessBackend::Shot(const std::string& file) {
  Queue({.kind = StepKind::kShot, .file = file});
}

void HeadlessBackend::End() {
  ReplayStep step;
  step.kind = StepKind::kEnd;
  Queue(step);
}

void HeadlessBackend::SetExhaustedHandler(std::function<void()> handler) {
  exhaustedHandler_ = std::move(handler);
}

bool HeadlessBackend::Open(std::string&) { return true; }

void HeadlessBackend::Close() {}

void HeadlessBackend::Present(const uint8_t*, const uint8_t[256][3],
                              const std::vector<PageRect>& changed, bool, int, int, bool) {
  ++presents_;
  lastChanged_ = changed;
  for (const PageRect& r : changed) presentedArea_ += static_cast<int64_t>(r.w) * r.h;
}

void HeadlessBackend::Pump(KitInput& input, bool) {
  ++polls_;
  ++nowMs_;
  ++pollsSinceStep_;
  // Both limits must be met. A wait of 50 applied at 10 ms holds the next step until 60 ms; a wait
  // of 5 still holds it until 20 ms, for the ten pumps.
  if (!exhausted_ && pollsSinceStep_ >= kPollsPerStep && nowMs_ >= readyAtMs_) {
    if (steps_.empty() || steps_.front().kind == StepKind::kEnd) {
      // Steps queued behind an end step are dropped with it.
      steps_.clear();
      // Set before the handler runs, so that a handler which queues more steps can clear it again
      // through Queue.
      exhausted_ = true;
      if (exhaustedHandler_) exhaustedHandler_();
      else PullThePlug();
    } else {
      // A copy, because pop_front destroys the element before Apply reads it.
      const ReplayStep step = steps_.front();
      steps_.pop_front();
      pollsSinceStep_ = 0;
      Apply(step, input);
    }
  }
  input.rawX = x_;
  input.rawY = y_;
  input.buttons = buttons_;
  input.ctrl = ctrl_;
  input.shift = shift_ ? 2 : 0;   // the left Shift key
}

void HeadlessBackend::Apply(const ReplayStep& step, KitInput& input) {
  switch (step.kind) {
    case StepKind::kMove:
      x_ = step.x;
      y_ = step.y;
      break;
    case StepKind::kPress:
      // Adds to the buttons already held and keeps just bits 1 (left) and 2 (right).
      buttons_ |= step.buttons & 3;
      break;
    case StepKind::kRelease:
      buttons_ = 0;
      break;
    case StepKind::kKey:
      // The key carries the modifiers held now, so a Ctrl or Shift step has to come before it.
      input.keys.push_back({step.key, (ctrl_ ? 4 : 0) | (shift_ ? 2 : 0)});
      break;
    case StepKind::kCtrl:
      ctrl_ = step.down;
      break;
    case StepKind::kShift:
      shift_ = step.down;
      break;
    case StepKind::kWheel:
      input.wheelRight += step.x;
      input.wheelDown += step.y;
      break;
    case StepKind::kWait:
      readyAtMs_ = nowMs_ + step.ms;
      break;
    case StepKind::kShot:
      WriteShot(step.file);
      break;
    case StepKind::kEnd:
      break;
  }
}

void HeadlessBackend::WriteShot(const std::string& file) {
  uint8_t palette[256][3];
  KitPalette(palette);
  std::string error;
  if (!WriteFileSafely(file, EncodeBmp(PagePixels(ShownPage()), palette), &error)) {
    KitFatal("cannot write the shot " + file + ": " + error);
  }
}

void HeadlessBackend::WarpPointer(int x, int y) {
  // Replaces the last scripted position, so the next pump reports the warped one.
  x_ = x;
  y_ = y;
}

double HeadlessBackend::Now() { return static_cast<double>(nowMs_) / 1000.0; }

void HeadlessBackend::Beep() { ++beeps_; }

void HeadlessBackend::SetTitle(const std::string& title) { title_ = title; }
