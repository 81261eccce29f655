// Tiled's JSON maps (.tmj) and tilesets (.tsj) read as the XML tree Tiled
// writes for the same map, so one importer takes both formats.
#pragma once

#include <cstdint>
#include <string>

#include "exchange/tmx_reading.h"

namespace tmx {

// A group is an object in an array: twice the XML reader's element depth.
constexpr int kMaxJsonDepth = 2 * TINYXML2_MAX_ELEMENT_DEPTH;
// Every value but the tiles of layers and the points of polylines counts:
// three times our export of the largest map with every side set (1,309,946),
// and a bound on the memory and time a file of many values takes.
constexpr int64_t kMaxJsonValues = int64_t{4} << 20;
// Members of one object, elements of an array other than objects, tiles and
// the like (as the TMX reader's layers): Tiled's have a few dozen at most.
constexpr int64_t kMaxJsonMembers = kMaxTmxElements;
// Tiles in one layer's or chunk's array: a map file holds far fewer cells.
constexpr int64_t kMaxJsonLayerTiles = 65536;

// .tmj, .tsj and .json, in any letter case.
bool IsJsonName(const std::string& file);

// The JSON map or tileset of file as its <map> or <tileset> document; a
// document of neither kind gets no element. false with the message when the
// file cannot be read, is no complete JSON or passes the limits above.
bool LoadJsonAsXml(const std::string& file, XMLDocument& doc, Failure& f);
// The same for JSON text already read; name is the file it came from.
bool JsonAsXml(const std::string& name, const uint8_t* bytes, size_t size, XMLDocument& doc,
               Failure& f);

}  // namespace tmx
