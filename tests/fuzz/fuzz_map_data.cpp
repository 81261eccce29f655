// Map data files from outside: refused or loaded, never read past; a loaded
// map always saves to a file that loads again.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "model/state.h"
#include "files/map_data.h"
#include "model/map_format.h"

#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  UseMaxLen(argc, argv, kMaxMapFileReadBytes + 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Loading takes the map's lock, which the kit holds.
  if (!InScratchFolder() || !KitReady()) __builtin_trap();
  std::vector<uint8_t> bytes(data, data + size);
  std::vector<int16_t> words;
  if (!DecodeMapData(bytes, words).empty()) {
    if (!words.empty()) __builtin_trap();
    return 0;
  }
  // An accepted file loads without a problem.
  std::FILE* f = std::fopen("fuzz.bin", "wb");
  if (!f) __builtin_trap();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  State s;
  FileProblems problems;
  const std::optional<MapFileExtras> stored = LoadMapData(s, "fuzz", problems);
  if (!problems.empty()) __builtin_trap();
  if (!stored || *stored != MapFileExtrasOf(bytes, words)) __builtin_trap();
  std::vector<int16_t> again;
  if (!DecodeMapData(EncodeMapData(s), again).empty()) __builtin_trap();
  return 0;
}
