// What the Tiled-map fuzz targets share: the tileset picture their maps
// name, the input written as a map file, and what an import must give.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "exchange/png_file.h"
#include "exchange/tmx_import.h"
#include "files/map_data.h"

// t.png: a sheet of 50 x 50 tiles in 16 colours.
inline bool TilesetPictureWritten() {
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

inline bool WriteFuzzFile(const char* file, const void* data, size_t size) {
  std::FILE* f = std::fopen(file, "wb");
  if (!f) return false;
  const bool written = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && written;
}

// Imported or refused with a message; an import is a whole map: a loadable
// map file, a palette, a sheet.
inline void ImportWholeOrRefused(const char* file) {
  ImportedMap map;
  std::string error;
  if (ImportTmx(file, map, &error)) {
    if (map.sheet.size() != 800 * 600) __builtin_trap();
    const MapSetBytes files = EncodeMapSet(map.map, map.extras, map.sheet);
    if (files.bin.size() < 47 || files.bin.size() > 65537 || files.pal.empty() ||
        files.bmp.size() != 481078)
      __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
}
