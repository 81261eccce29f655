// What fuzz targets share: a scratch folder of their own for targets that
// read files by name, and a started kit for those that draw or lock.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/backend_headless.h"
#include "platform/kit.h"

// Made under $TMPDIR (or /tmp), so the target never touches the folder it runs in.
inline bool EnterScratchFolder() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/atlas-fuzz-XXXXXX";
  return mkdtemp(pattern.data()) != nullptr && chdir(pattern.c_str()) == 0;
}

// Enters the scratch folder once per fuzzing process.
inline bool InScratchFolder() {
  static const bool ready = EnterScratchFolder();
  return ready;
}

// Starts the kit on the headless backend once per fuzzing process. No input
// is ever queued, so code that waits for the user (a box) is a crash.
inline bool KitReady() {
  static HeadlessBackend backend;
  static const bool ready = [] {
    backend.SetExhaustedHandler([] { __builtin_trap(); });
    KitStart(&backend, false);
    return SetVideoMode(8);
  }();
  return ready;
}
