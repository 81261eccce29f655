// Tile sheet pictures from outside: drawn (true-colour ones matched to the
// palette) or refused with a message, never read past, also when the picture
// hangs over the screen's edges.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit.h"

#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  UseMaxLen(argc, argv, kMaxPictureBytes + 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!KitReady()) __builtin_trap();
  std::vector<uint8_t> bytes(data, data + size);
  // True-colour pictures take the nearest-colour path, as the sheet load does.
  const int bits = PictureBits(bytes);
  for (int place : {0, 1}) {
    const int x = place == 0 ? 0 : -300, y = place == 0 ? 0 : 590;
    std::string error, trueError;
    bool drawn = ImportImageBytes(bytes, x, y, &error);
    if (!drawn && error.empty()) __builtin_trap();
    bool matched = ImportTrueColourImage(bytes, x, y, &trueError);
    if (matched != (bits == 24 || bits == 32)) __builtin_trap();
    if (!matched && trueError.empty()) __builtin_trap();
  }
  return 0;
}
