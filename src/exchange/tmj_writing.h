// The files of an exported Tiled map: the map as TMX or as Tiled's JSON,
// and its tileset inside it or in a file of its own that the map names.
#pragma once

#include <string>
#include <vector>

struct TiledFile {
  std::string name, text;
};

// The files for the TMX text of a map written as mapFile: the map itself in
// the format its name asks for (.tmj JSON, else TMX) and, with ownTileset, its
// tileset in TilesetFileBeside(mapFile), the map naming it. The map first.
std::vector<TiledFile> TiledFiles(const std::string& tmxText, const std::string& mapFile,
                                  bool ownTileset);

// NAME.tsx beside NAME.tmx, NAME.tsj beside NAME.tmj.
std::string TilesetFileBeside(const std::string& mapFile);
