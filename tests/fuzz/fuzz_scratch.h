// A scratch folder of its own for fuzz targets that read files by name, made
// under $TMPDIR (or /tmp), so they never touch the folder they run in.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <string>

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
