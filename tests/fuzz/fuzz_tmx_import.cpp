// TMX maps from outside: imported or refused with a message, never read
// past, whatever the XML, the numbers and the polylines hold.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "exchange/png_file.h"
#include "exchange/tmx_import.h"
#include "files/map_data.h"

#include "support/fuzz_support.h"

namespace {

// The tileset picture the maps name: a sheet of 50 x 50 tiles in 16 colours.
bool TilesetWritten() {
  static const bool written = [] {
    uint8_t palette[256][3] = {};
    for (int i = 0; i < 256; ++i) palette[i][0] = palette[i][1] = palette[i][2] = static_cast<uint8_t>(i);
    std::vector<uint8_t> rows(800 * 600);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>((i % 800 / 50 + i / 800 / 50) % 16);
    PngWriter png;
    return png.Begin("t.png", 800, 600, palette, nullptr) && png.WriteRows(rows.data(), 600, nullptr) &&
           png.Finish(nullptr);
  }();
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!InScratchFolder() || !KitReady() || !TilesetWritten()) __builtin_trap();
  std::FILE* f = std::fopen("fuzz.tmx", "wb");
  if (!f) __builtin_trap();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ImportedMap map;
  std::string error;
  if (ImportTmx("fuzz.tmx", map, &error)) {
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
