// The replay script language: one step per line (see README, "The replay
// runner"). The headless backend applies the steps to the program's input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class StepKind { kMove, kPress, kRelease, kKey, kCtrl, kShift, kWheel, kWait, kShot, kEnd };

struct ReplayStep {
  StepKind kind = StepKind::kEnd;
  int x = 0, y = 0;     // kMove: screen pixel; kWheel: notches right, down
  int buttons = 0;      // kPress: bit 1 left, bit 2 right
  int key = 0;          // kKey: program key code
  bool down = false;    // kCtrl, kShift
  int64_t ms = 0;       // kWait
  std::string file{};   // kShot
  int line = 0;         // script line; 0 when queued from code
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Parses the replay script language (see README, "The replay runner"). On an
// error returns false with its line (counted from 1) and a message; steps is
// then left as it was.
bool ParseReplayScript(const std::string& text, std::vector<ReplayStep>& steps,
                       ScriptError& error);
