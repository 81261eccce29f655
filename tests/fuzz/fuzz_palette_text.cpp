// Palette text files from outside: refused, or read so that writing and
// reading them again gives the same palette.
#include <cstdint>
#include <cstdio>

#include "platform/backend_headless.h"
#include "platform/kit.h"

#include "support/fuzz_support.h"

namespace {

// The setup runs on the first call only, and later calls return its stored result. The scratch
// folder comes first, so a failure there leaves the kit unstarted.
bool Ready() {
  static HeadlessBackend backend;
  static bool ready = [] {
    if (!InScratchFolder()) return false;
    backend.SetExhaustedHandler([] {});
    KitStart(&backend, false);
    return SetVideoMode(8);
  }();
  return ready;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // One byte over the limit lets an input be too long as well as just long enough.
  UseMaxLen(argc, argv, kMaxPaletteTextBytes + 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Ready()) __builtin_trap();
  std::FILE* f = std::fopen("fuzz.pal", "wb");
  if (!f) __builtin_trap();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  uint8_t before[256][3], after[256][3];
  // The palette carries over from one input to the next, so the comparison needs a fresh copy, not
  // fixed defaults.
  KitPalette(before);
  if (!LoadPaletteText("fuzz.pal")) {
    KitPalette(after);
    for (int i = 0; i < 256; ++i)
      for (int k = 0; k < 3; ++k)
        if (before[i][k] != after[i][k]) __builtin_trap();   // a refusal changes nothing
    return 0;
  }
  // The accepted file may have changed the palette, so the round trip is measured from the colours
  // it left.
  KitPalette(before);
  if (!SavePaletteText("again.pal") || !LoadPaletteText("again.pal")) __builtin_trap();
  KitPalette(after);
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k)
      if (before[i][k] != after[i][k]) __builtin_trap();
  return 0;
}
