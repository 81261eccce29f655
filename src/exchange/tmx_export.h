// The map as a hexagonal TMX map (the Tiled map editor's format) with its
// tileset picture beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/map_format.h"
#include "platform/safe_files.h"

// Custom properties that carry what TMX has no place for.
inline constexpr const char* kHeaderProperty = "MapFileHeader";   // 5 bytes, 20 words
inline constexpr const char* kCellsProperty = "MapFileCells";     // words the layers differ from
inline constexpr const char* kTailProperty = "MapFileTail";       // bytes after the cells

// tmxFile (TMX, or Tiled's JSON for a .tmj) and its tileset picture
// (TilesetFileFor), with ownTileset the tileset too as a file of its own
// (TilesetFileBeside) that the map names, written out in full under scratch
// names, not yet in place: staged gets them all, for a save that puts them in
// place together (with whatever else goes with them). extras is what the
// map's file holds beyond the document d, which the TMX keeps word for word
// (none: the map has no file of its own). The tileset picture is
// storedSheet's pixels when one is named (the map's tile sheet file, read as
// loaded), else the sheet of the tiles in memory. note gets what Tiled cannot
// show exactly, or "". On failure nothing is staged and no scratch file is
// left.
bool StageTmx(const Document& d, const MapFileExtras* extras, const std::string& storedSheet,
              const std::string& tmxFile, std::vector<StagedFile>& staged, std::string* error,
              std::string* note, bool ownTileset = false);

// The TMX text alone (no files written), for the tileset picture named.
std::string TmxText(const Document& d, const MapFileExtras* extras,
                    const std::string& tilesetPicture, const std::string& name);
