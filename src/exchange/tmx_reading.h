// What the readers of a TMX map share: failures with their message, the XML
// helpers, and the numbers of the map element.
#pragma once

#include <tinyxml2.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tmx {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Any failure is reported by throwing nothing: each step returns false with
// the message set, and the caller stops.
struct Failure {
  std::string message;
  bool Fail(const std::string& m) {
    message = m;
    return false;
  }
};

// The most an input may ask of the reader. Our export of the largest map with
// every side set writes 131k objects of 262k points and 6 layers; Tiled's
// largest tile is the cell and twice aHex.
constexpr int kMaxTmxTileSize = 100000;
constexpr int64_t kMaxTmxObjects = 1000000;
constexpr int64_t kMaxTmxPoints = 2000000;
constexpr int kMaxTmxElements = 1000;

struct MapHeader {
  bool staggerX = true, staggerEven = false, infinite = false;
  int width = 0, height = 0, tileWidth = 0, tileHeight = 0, hexSide = 0;
};

// A file named relative to the one that names it; an absolute name as it is.
std::string Beside(const std::string& file, const std::string& relative);
// An attribute that must be a whole number when present; fallback when absent.
bool IntAttribute(const XMLElement* e, const char* name, int fallback, int& out, Failure& f);
std::string TextAttribute(const XMLElement* e, const char* name);
// The custom properties of an element by name.
std::map<std::string, std::string> Properties(const XMLElement* owner);
bool PropertyInt(const std::map<std::string, std::string>& props, const std::string& name,
                 int& out);
// The whole numbers of a text separated by blanks.
std::vector<int> Numbers(const std::string& text);
// A map or tileset in Tiled's JSON (by its name) is read as the same XML.
bool LoadXml(const std::string& file, XMLDocument& doc, Failure& f);

}  // namespace tmx
