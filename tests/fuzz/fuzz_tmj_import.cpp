// Tiled's JSON maps from outside: imported or refused with a message, never
// read past, whatever the JSON, its nesting, numbers and arrays hold.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "exchange/png_file.h"
#include "exchange/tmx_import.h"
#include "files/map_data.h"

#include "support/fuzz_support.h"

namespace {

bool WriteText(const char* file, const std::string& text) {
  std::FILE* f = std::fopen(file, "wb");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

// The tileset the maps name, in a file of its own (t.tsj) or within them:
// a sheet of 50 x 50 tiles in 16 colours.
bool TilesetWritten() {
  static const bool written = [] {
    uint8_t palette[256][3] = {};
    for (int i = 0; i < 256; ++i) palette[i][0] = palette[i][1] = palette[i][2] = static_cast<uint8_t>(i);
    std::vector<uint8_t> rows(800 * 600);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>((i % 800 / 50 + i / 800 / 50) % 16);
    PngWriter png;
    return png.Begin("t.png", 800, 600, palette, nullptr) && png.WriteRows(rows.data(), 600, nullptr) &&
           png.Finish(nullptr) &&
           WriteText("t.tsj", R"({"type": "tileset", "name": "t", "tilewidth": 50, "tileheight": 50,
              "tilecount": 192, "columns": 16, "tileoffset": {"x": 9, "y": 0},
              "image": "t.png", "imagewidth": 800, "imageheight": 600})");
  }();
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!InScratchFolder() || !KitReady() || !TilesetWritten()) __builtin_trap();
  if (!WriteText("fuzz.tmj", std::string(reinterpret_cast<const char*>(data), size))) __builtin_trap();
  ImportedMap map;
  std::string error;
  if (ImportTmx("fuzz.tmj", map, &error)) {
    // An import is a whole map: a loadable map file, a palette, a sheet.
    if (map.sheet.size() != 800 * 600) __builtin_trap();
    const MapSetBytes files = EncodeMapSet(map.map, map.extras, map.sheet);
    if (files.bin.size() < 47 || files.bin.size() > 65537 || files.pal.empty() ||
        files.bmp.size() != 481078)
      __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
