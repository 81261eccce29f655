// TMX maps from outside: imported or refused with a message, never read
// past, whatever the XML, the numbers and the polylines hold.
#include <cstddef>
#include <cstdint>

#include "support/fuzz_support.h"
#include "support/fuzz_tiled_maps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!InScratchFolder() || !KitReady() || !TilesetPictureWritten()) __builtin_trap();
  if (!WriteFuzzFile("fuzz.tmx", data, size)) __builtin_trap();
  ImportWholeOrRefused("fuzz.tmx");
  return 0;
}
