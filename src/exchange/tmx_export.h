// The map as a hexagonal TMX map (the Tiled map editor's format) with its
// tileset picture beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/map_format.h"

// Custom properties that carry what TMX has no place for.
inline constexpr const char* kHeaderProperty = "MapFileHeader";   // 5 bytes, 20 words
inline constexpr const char* kCellsProperty = "MapFileCells";     // words the layers differ from
inline constexpr const char* kTailProperty = "MapFileTail";       // bytes after the cells

// Writes tmxFile and its tileset (TilesetFileFor) for the document d, keeping
// what its map file holds beyond it (extras, when the map has a file of its
// own) word for word. The tileset
// picture is storedSheet's pixels when one is named (the map's tile sheet
// file, read as loaded), else the sheet of the tiles in memory. note gets what
// Tiled cannot show exactly, or "".
bool ExportTmx(const Document& d, const MapFileExtras* extras, const std::string& storedSheet,
               const std::string& tmxFile, std::string* error, std::string* note);

// The TMX text alone (no files written), for the tileset picture named.
std::string TmxText(const Document& d, const MapFileExtras* extras,
                    const std::string& tilesetPicture, const std::string& name);
