// Tiled's JSON maps from outside: imported or refused with a message, never
// read past, whatever the JSON, its nesting, numbers and arrays hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/fuzz_support.h"
#include "support/fuzz_tiled_maps.h"

namespace {

bool WriteText(const char* file, const std::string& text) {
  return WriteFuzzFile(file, text.data(), text.size());
}

// The tileset the maps name, in a file of its own (t.tsj) or within them:
// a sheet of 50 x 50 tiles in 16 colours.
bool TilesetWritten() {
  static const bool written = [] {
    return TilesetPictureWritten() &&
           WriteText("t.tsj", R"({"type": "tileset", "name": "t", "tilewidth": 50, "tileheight": 50,
              "tilecount": 192, "columns": 16, "tileoffset": {"x": 9, "y": 0},
              "image": "t.png", "imagewidth": 800, "imageheight": 600})");
  }();
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!InScratchFolder() || !KitReady() || !TilesetWritten()) __builtin_trap();
  if (!WriteFuzzFile("fuzz.tmj", data, size)) __builtin_trap();
  ImportWholeOrRefused("fuzz.tmj");
  return 0;
}
