// What fuzz targets share: a scratch folder of their own for targets that
// read files by name, and a started kit for those that draw or lock.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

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

// For LLVMFuzzerInitialize: inputs may be up to len bytes (the largest file a
// loader reads, and one more) from the start, unless the command line says
// otherwise. libFuzzer's own default of 4,096 bytes, or the largest seed grown
// slowly, stops well short of the largest real files.
inline void UseMaxLen(int* argc, char*** argv, size_t len) {
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return;
  static std::vector<char*> args;
  static std::string flag;
  static char noLengthControl[] = "-len_control=0";
  flag = "-max_len=" + std::to_string(len);
  args.assign(*argv, *argv + *argc);
  args.push_back(flag.data());
  args.push_back(noLengthControl);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
}
