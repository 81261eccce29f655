// Tile sheet pictures from outside: drawn or refused with a message, never
// read past, also when the picture hangs over the screen's edges.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit.h"

#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!KitReady()) __builtin_trap();
  std::vector<uint8_t> bytes(data, data + size);
  for (int place : {0, 1}) {
    std::string error;
    bool drawn = place == 0 ? ImportImageBytes(bytes, 0, 0, &error)
                            : ImportImageBytes(bytes, -300, 590, &error);
    if (!drawn && error.empty()) __builtin_trap();
  }
  return 0;
}
