#include "exchange/tmx_import.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "base/numbers.h"
#include "exchange/png_file.h"
#include "exchange/tmx_export.h"
#include "exchange/tmx_rules.h"
#include "files/map_data.h"
#include "files/map_format.h"
#include "files/tile_sheet.h"
#include "platform/kit.h"
#include "tiles/startup_palette.h"
#include "tiles/tile_store.h"

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

constexpr int64_t kMaxTilesetPixels = 64LL << 20;

// Any failure is reported by throwing nothing: each step returns false with
// the message set, and the caller stops.
struct Failure {
  std::string message;
  bool Fail(const std::string& m) {
    message = m;
    return false;
  }
};

std::string FolderOf(const std::string& file) {
  size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string Beside(const std::string& file, const std::string& relative) {
  if (!relative.empty() && relative[0] == '/') return relative;
  return FolderOf(file) + relative;
}

bool IntAttribute(const XMLElement* e, const char* name, int fallback, int& out, Failure& f) {
  const char* text = e->Attribute(name);
  if (!text) {
    out = fallback;
    return true;
  }
  if (e->QueryIntAttribute(name, &out) != tinyxml2::XML_SUCCESS)
    return f.Fail(std::string("<") + e->Name() + "> has " + name + "=\"" + text +
                  "\", which is no whole number");
  return true;
}

std::string TextAttribute(const XMLElement* e, const char* name) {
  const char* t = e->Attribute(name);
  return t ? t : "";
}

std::map<std::string, std::string> Properties(const XMLElement* owner) {
  std::map<std::string, std::string> out;
  const XMLElement* list = owner->FirstChildElement("properties");
  if (!list) return out;
  for (const XMLElement* p = list->FirstChildElement("property"); p;
       p = p->NextSiblingElement("property")) {
    const char* value = p->Attribute("value");
    if (!value) value = p->GetText();
    out[TextAttribute(p, "name")] = value ? value : "";
  }
  return out;
}

bool PropertyInt(const std::map<std::string, std::string>& props, const std::string& name,
                 int& out) {
  auto it = props.find(name);
  if (it == props.end()) return false;
  std::istringstream in(it->second);
  int v = 0;
  if (!(in >> v)) return false;
  out = v;
  return true;
}

std::vector<int> Numbers(const std::string& text) {
  std::vector<int> out;
  std::istringstream in(text);
  int v;
  while (in >> v) out.push_back(v);
  return out;
}

bool LoadXml(const std::string& file, XMLDocument& doc, Failure& f) {
  const tinyxml2::XMLError e = doc.LoadFile(file.c_str());
  if (e == tinyxml2::XML_ERROR_FILE_NOT_FOUND) return f.Fail("Cannot read " + file + ": no such file");
  if (e == tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED || e == tinyxml2::XML_ERROR_FILE_READ_ERROR)
    return f.Fail("Cannot read " + file);
  if (e != tinyxml2::XML_SUCCESS)
    return f.Fail(file + " is not a complete TMX file: " + doc.ErrorName() + " at line " +
                  std::to_string(doc.ErrorLineNum()));
  return true;
}

// --- the map element -------------------------------------------------------

struct MapHeader {
  bool staggerX = true;
  int width = 0, height = 0, tileWidth = 0, tileHeight = 0, hexSide = 0;
};

bool ReadMapHeader(const XMLElement* m, MapHeader& h, Failure& f) {
  const std::string orientation = TextAttribute(m, "orientation");
  if (orientation != "hexagonal")
    return f.Fail("orientation \"" + orientation + "\" is not supported: only hexagonal maps");
  int infinite = 0;
  if (!IntAttribute(m, "infinite", 0, infinite, f)) return false;
  if (infinite != 0) return f.Fail("infinite maps are not supported: only fixed-size maps");
  const std::string axis = TextAttribute(m, "staggeraxis");
  if (axis != "x" && axis != "y")
    return f.Fail("staggeraxis \"" + axis + "\" is not supported: x or y");
  h.staggerX = axis == "x";
  const std::string index = TextAttribute(m, "staggerindex");
  if (index != "odd")
    return f.Fail("staggerindex \"" + index + "\" is not supported: the map's odd " +
                  (h.staggerX ? "columns" : "rows") + " must be the shifted ones");
  if (!IntAttribute(m, "width", 0, h.width, f) || !IntAttribute(m, "height", 0, h.height, f) ||
      !IntAttribute(m, "tilewidth", 0, h.tileWidth, f) ||
      !IntAttribute(m, "tileheight", 0, h.tileHeight, f) ||
      !IntAttribute(m, "hexsidelength", 0, h.hexSide, f))
    return false;
  if (h.width < 1 || h.height < 1)
    return f.Fail("a map of " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                  " cells has no cells");
  if (static_cast<int64_t>(h.width) * h.height > kMaxMapCells)
    return f.Fail("a map of " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                  " cells is more than a map file holds (" + std::to_string(kMaxMapCells) +
                  " cells)");
  if (h.tileWidth < 1 || h.tileHeight < 1 || h.hexSide < 0)
    return f.Fail("the map's tile size " + std::to_string(h.tileWidth) + " x " +
                  std::to_string(h.tileHeight) + " is not supported");
  return true;
}

// --- the tileset -----------------------------------------------------------

struct Tileset {
  int firstGid = 1, tileWidth = 0, tileHeight = 0, margin = 0, spacing = 0, columns = 0;
  int count = 0, offsetX = 0, offsetY = 0;
  std::string picture;
  PngImage image;
};

bool ReadTileset(const std::string& tmxFile, const XMLElement* m, XMLDocument& tsx, Tileset& t,
                 Failure& f) {
  int n = 0;
  for (const XMLElement* e = m->FirstChildElement("tileset"); e; e = e->NextSiblingElement("tileset"))
    ++n;
  if (n != 1)
    return f.Fail(std::to_string(n) + " tilesets: only maps with exactly one tileset are supported");
  const XMLElement* e = m->FirstChildElement("tileset");
  if (!IntAttribute(e, "firstgid", 1, t.firstGid, f)) return false;
  std::string owner = tmxFile;
  if (e->Attribute("source")) {
    owner = Beside(tmxFile, TextAttribute(e, "source"));
    if (!LoadXml(owner, tsx, f)) return false;
    e = tsx.FirstChildElement("tileset");
    if (!e) return f.Fail(owner + " holds no tileset");
  }
  if (!IntAttribute(e, "tilewidth", 0, t.tileWidth, f) ||
      !IntAttribute(e, "tileheight", 0, t.tileHeight, f) ||
      !IntAttribute(e, "margin", 0, t.margin, f) || !IntAttribute(e, "spacing", 0, t.spacing, f))
    return false;
  if (const XMLElement* o = e->FirstChildElement("tileoffset")) {
    if (!IntAttribute(o, "x", 0, t.offsetX, f) || !IntAttribute(o, "y", 0, t.offsetY, f))
      return false;
  }
  const XMLElement* image = e->FirstChildElement("image");
  if (!image || image->NextSiblingElement("image"))
    return f.Fail("the tileset is not one picture: tilesets of separate pictures are not supported");
  if (t.tileWidth < 1 || t.tileHeight < 1 || t.tileWidth > kMaxCellSize || t.tileHeight > kMaxCellSize)
    return f.Fail("tiles of " + std::to_string(t.tileWidth) + " x " +
                  std::to_string(t.tileHeight) + " pixels do not fit a cell (10..200 pixels)");
  t.picture = Beside(owner, TextAttribute(image, "source"));
  std::string why;
  if (!ReadPng(t.picture, kMaxTilesetPixels, t.image, &why))
    return f.Fail("the tileset picture cannot be used: " + why);
  const int stepX = t.tileWidth + t.spacing, stepY = t.tileHeight + t.spacing;
  t.columns = std::max(0, (t.image.width - 2 * t.margin + t.spacing) / stepX);
  const int rows = std::max(0, (t.image.height - 2 * t.margin + t.spacing) / stepY);
  t.count = t.columns * rows;
  return true;
}

// --- the terrain layer -----------------------------------------------------

bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=' || std::isspace(static_cast<unsigned char>(c))) continue;
    int v = value(c);
    if (v < 0) return false;
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  return true;
}

// zlib or gzip data (inflate tells them apart by their headers), at most
// limit bytes of it: more is refused unread.
bool Inflate(const std::vector<uint8_t>& in, size_t limit, std::vector<uint8_t>& out) {
  out.assign(limit + 1, 0);
  z_stream z{};
  if (inflateInit2(&z, 15 + 32) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  const size_t produced = out.size() - z.avail_out;
  inflateEnd(&z);
  out.resize(produced);
  return result == Z_STREAM_END && produced <= limit;
}

bool ReadGids(const XMLElement* layer, size_t cells, std::vector<uint32_t>& gids, Failure& f) {
  const XMLElement* data = layer->FirstChildElement("data");
  if (!data) return f.Fail("the tile layer has no data");
  if (data->FirstChildElement("chunk")) return f.Fail("layer data in chunks is not supported");
  const std::string encoding = TextAttribute(data, "encoding");
  const std::string compression = TextAttribute(data, "compression");
  const bool zipped = compression == "zlib" || compression == "gzip";
  if (!compression.empty() && !zipped)
    return f.Fail("compressed layer data (" + compression +
                  ") is not supported: save the map with the CSV, base64, zlib or gzip layer format");
  if (zipped && encoding != "base64")
    return f.Fail(compression + " layer data must be base64-encoded");
  const char* text = data->GetText();
  if (encoding == "csv") {
    std::string t = text ? text : "";
    std::replace(t.begin(), t.end(), ',', ' ');
    std::istringstream in(t);
    unsigned long long v;
    while (in >> v) gids.push_back(static_cast<uint32_t>(v));
    if (!in.eof()) return f.Fail("the tile layer's CSV data holds something other than numbers");
  } else if (encoding == "base64") {
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(text ? text : "", bytes))
      return f.Fail("the tile layer's base64 data is damaged");
    if (zipped) {
      std::vector<uint8_t> packed;
      packed.swap(bytes);
      if (!Inflate(packed, 4 * cells, bytes))
        return f.Fail("the tile layer's " + compression + " data is damaged or holds more than " +
                      std::to_string(cells) + " tiles");
    }
    if (bytes.size() % 4 != 0) return f.Fail("the tile layer's base64 data is damaged");
    for (size_t i = 0; i < bytes.size(); i += 4)
      gids.push_back(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                     (static_cast<uint32_t>(bytes[i + 3]) << 24));
  } else if (encoding.empty()) {
    for (const XMLElement* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
      unsigned v = 0;
      t->QueryUnsignedAttribute("gid", &v);
      gids.push_back(v);
    }
  } else {
    return f.Fail("layer encoding \"" + encoding + "\" is not supported");
  }
  return true;
}

bool ReadTerrain(const XMLElement* m, const Tileset& t, State& s, int& highest, Failure& f) {
  const XMLElement* layer = m->FirstChildElement("layer");
  if (!layer) return f.Fail("the map has no tile layer");
  std::vector<uint32_t> gids;
  const size_t cells = static_cast<size_t>(s.MapCellsX) * s.MapCellsY;
  if (!ReadGids(layer, cells, gids, f)) return false;
  if (gids.size() != cells)
    return f.Fail("the tile layer holds " + std::to_string(gids.size()) + " tiles for " +
                  std::to_string(cells) + " cells");
  highest = 0;
  for (size_t i = 0; i < cells; ++i) {
    // The top bits flip a tile, which a map cell cannot.
    const int64_t gid = gids[i] & 0x0FFFFFFFu;
    int tile = 0;
    if (gid != 0) {
      tile = static_cast<int>(gid - t.firstGid + 1);
      if (tile < 1 || tile > t.count)
        return f.Fail("tile " + std::to_string(gid) + " of the tile layer is not in the tileset");
    }
    highest = std::max(highest, tile);
    s.MapTerrain.At(static_cast<int>(i % s.MapCellsX), static_cast<int>(i / s.MapCellsX)) =
        static_cast<int16_t>(tile);
  }
  return true;
}

// --- roads and rivers ------------------------------------------------------

struct PointF {
  double x = 0, y = 0;
};

// The side of a cell whose road or river has its middle nearest m, within a
// quarter cell; false when none is that near.
bool NearestSide(const State& s, const SideLayer& l, PointF m, int& column, int& row, int& side) {
  const int c0 = static_cast<int>(std::floor(m.x / s.CellW));
  const int r0 = static_cast<int>(std::floor(m.y / s.CellH));
  double best = std::min(s.CellW, s.CellH) / 4.0;
  bool found = false;
  for (int c = std::max(0, c0 - 1); c <= std::min(s.MapCellsX - 1, c0 + 1); ++c)
    for (int r = std::max(0, r0 - 1); r <= std::min(s.MapCellsY - 1, r0 + 1); ++r)
      for (int k = 1; k <= 3; ++k) {
        const Segment e = SideSegment(s, l, c, r, k);
        const double d = std::hypot((e.a.x + e.b.x) / 2.0 - m.x, (e.a.y + e.b.y) / 2.0 - m.y);
        if (d <= best) {
          best = d;
          column = c;
          row = r;
          side = k;
          found = true;
        }
      }
  return found;
}

std::vector<PointF> PolylinePoints(const XMLElement* object, const TmxShape& shape) {
  std::vector<PointF> out;
  const XMLElement* line = object->FirstChildElement("polyline");
  if (!line) return out;
  const double x0 = object->DoubleAttribute("x") - shape.shiftX;
  const double y0 = object->DoubleAttribute("y") - shape.shiftY;
  std::string points = TextAttribute(line, "points");
  std::replace(points.begin(), points.end(), ',', ' ');
  std::istringstream in(points);
  double x, y;
  while (in >> x >> y) out.push_back({x0 + x, y0 + y});
  return out;
}

void ReadSideLayers(const XMLElement* m, State& s, std::vector<std::string>& notes) {
  const TmxShape shape = TmxShapeFor(s);
  for (const XMLElement* g = m->FirstChildElement("objectgroup"); g;
       g = g->NextSiblingElement("objectgroup")) {
    const std::string name = TextAttribute(g, "name");
    for (const SideLayer& l : kSideLayers) {
      if (name != l.name) continue;
      int missed = 0;
      for (const XMLElement* o = g->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
        const std::vector<PointF> p = PolylinePoints(o, shape);
        for (size_t i = 1; i < p.size(); ++i) {
          int c = 0, r = 0, side = 0;
          const PointF mid{(p[i - 1].x + p[i].x) / 2, (p[i - 1].y + p[i].y) / 2};
          if (NearestSide(s, l, mid, c, r, side))
            AddSide(s, SideValues(s, l), c, r, side, l.base);
          else
            ++missed;
        }
      }
      if (missed > 0)
        notes.push_back(std::to_string(missed) + " pieces of " + l.name +
                        " lie on no hex side and were left out");
    }
  }
}

// Words our export kept because the layers cannot show them; a cell edited
// since then keeps the edit.
void RestoreRawCells(const std::map<std::string, std::string>& props, State& s) {
  auto it = props.find(kCellsProperty);
  if (it == props.end()) return;
  std::istringstream groups(it->second);
  std::string group;
  while (std::getline(groups, group, ';')) {
    const std::vector<int> v = Numbers(group);
    if (v.size() != 5 || !s.MapTerrain.Contains(v[0], v[1]) || v[2] < 0 || v[2] > 2) continue;
    MapLayer& layer = v[2] == 0 ? s.MapTerrain : v[2] == 1 ? s.MapRoads : s.MapRivers;
    if (layer.At(v[0], v[1]) == v[3]) layer.At(v[0], v[1]) = static_cast<int16_t>(v[4]);
  }
}

// --- the settings ----------------------------------------------------------

bool ReadSettings(const MapHeader& h, const std::map<std::string, std::string>& props, State& s,
                  Failure& f) {
  s.MapCellsX = h.width;
  s.MapCellsY = h.height;
  s.MapGrain = h.staggerX ? -1 : 0;
  int grain = 0;
  if (PropertyInt(props, "MapGrain", grain) && (grain != 0) == h.staggerX) s.MapGrain = grain;
  // The cell pitch as the reader lays the hexes out.
  const int along = h.staggerX ? h.tileWidth : h.tileHeight;
  const int even = along & ~1;
  const int pitch = (even - h.hexSide) / 2 + h.hexSide;
  s.CellW = h.staggerX ? pitch : h.tileWidth;
  s.CellH = h.staggerX ? h.tileHeight : pitch;
  s.aHex = std::max(0, (along - h.hexSide) / 4);
  PropertyInt(props, "CellW", s.CellW);
  PropertyInt(props, "CellH", s.CellH);
  PropertyInt(props, "aHex", s.aHex);
  if (s.CellW < kMinCellSize || s.CellW > kMaxCellSize || s.CellH < kMinCellSize ||
      s.CellH > kMaxCellSize)
    return f.Fail("cells of " + std::to_string(s.CellW) + " x " + std::to_string(s.CellH) +
                  " pixels are not supported: the editor's cells are 10..200 pixels");
  s.CoordParams = {0, 0, 100, 0, 0, 1};
  for (int i = 1; i <= 5; ++i) {
    int v = 0;
    if (PropertyInt(props, "CoordParams" + std::to_string(i), v))
      s.CoordParams[static_cast<size_t>(i)] = Wrap16(v);
  }
  s.ShowNumbers = -1;
  s.ShowDots = 0;
  s.ShowHexsides = -1;
  PropertyInt(props, "ShowNumbers", s.ShowNumbers);
  PropertyInt(props, "ShowDots", s.ShowDots);
  PropertyInt(props, "ShowHexsides", s.ShowHexsides);
  s.TileCount = 0;
  PropertyInt(props, "TileCount", s.TileCount);
  SizeMapLayers(s, s.MapCellsX, s.MapCellsY);
  return true;
}

// --- colours and tiles -----------------------------------------------------

uint8_t SixBit(uint8_t c) { return static_cast<uint8_t>(std::min(63, Nearest(c / 4.05f))); }

// Palette indices of the tileset picture, and the map palette they use. A
// paletted picture keeps its indices; any other gets the interface and
// overlay colours of a new map and its own colours in the free entries.
void PictureIndices(const PngImage& img, std::vector<uint8_t>& indices, uint8_t palette[256][3],
                    std::vector<std::string>& notes) {
  if (img.indexed) {
    indices = img.pixels;
    for (int i = 0; i < 256; ++i)
      for (int k = 0; k < 3; ++k) palette[i][k] = SixBit(img.palette[static_cast<size_t>(3 * i + k)]);
    return;
  }
  SetStartupPalette();
  KitPalette(palette);
  std::vector<int> free;
  for (int i = 16; i < 256; ++i)
    if (i < 200 || i > 206) free.push_back(i);
  // Fewer shades until the colours fit the free entries.
  const size_t n = static_cast<size_t>(img.width) * img.height;
  std::map<uint32_t, int> entry;
  int drop = 2;
  for (;; ++drop) {
    entry.clear();
    for (size_t i = 0; i < n && entry.size() <= free.size(); ++i) {
      const uint8_t* p = &img.pixels[4 * i];
      if (p[3] < 128) continue;
      entry.emplace((p[0] >> drop) << 16 | (p[1] >> drop) << 8 | (p[2] >> drop), 0);
    }
    if (entry.size() <= free.size()) break;
  }
  if (drop > 2) notes.push_back("the tileset has more colours than a map palette: shades were merged");
  size_t next = 0;
  for (auto& [key, index] : entry) {
    index = free[next++];
    const int shift = drop - 2;   // back to 6 bits, in the middle of the merged shades
    const int half = shift > 0 ? 1 << (shift - 1) : 0;
    const int rgb[3] = {static_cast<int>(key >> 16), static_cast<int>((key >> 8) & 0xFF),
                        static_cast<int>(key & 0xFF)};
    for (int k = 0; k < 3; ++k)
      palette[index][k] = static_cast<uint8_t>(std::min(63, (rgb[k] << shift) + half));
  }
  indices.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = &img.pixels[4 * i];
    if (p[3] < 128) continue;   // transparent: the map's background
    indices[i] = static_cast<uint8_t>(entry[(p[0] >> drop) << 16 | (p[1] >> drop) << 8 | (p[2] >> drop)]);
  }
}

// Cuts tile k out of the tileset onto its cell rectangle, as the reader
// would place it, and stores it as the tile's picture.
void StoreTile(State& s, const Tileset& t, const MapHeader& h, const std::vector<uint8_t>& indices,
               int k) {
  const TmxShape shape = TmxShapeFor(s);
  const int dx = shape.offsetX - t.offsetX;
  const int dy = (shape.tileHeight + shape.offsetY - s.CellH) - (h.tileHeight + t.offsetY - t.tileHeight);
  const int index = k - 1;
  const bool inSet = index < t.count;
  const int x0 = t.margin + (inSet ? index % t.columns : 0) * (t.tileWidth + t.spacing);
  const int y0 = t.margin + (inSet ? index / t.columns : 0) * (t.tileHeight + t.spacing);
  for (int v = 0; v < s.CellH; ++v)
    for (int u = 0; u < s.CellW; ++u) {
      const int ix = u + dx, iy = v + dy;
      int colour = 0;
      if (inSet && ix >= 0 && iy >= 0 && ix < t.tileWidth && iy < t.tileHeight)
        colour = indices[static_cast<size_t>(y0 + iy) * t.image.width + (x0 + ix)];
      SetPixel(u, v, colour);
    }
  SaveRectToXms(0, 0, s.CellW - 1, s.CellH - 1, s.TileXms[static_cast<size_t>(k)]);
}

// A paletted picture laid out as our tile sheets are (ours, or one edited in
// place) is the sheet as it stands, pixels outside the tiles included.
bool IsSheetAsStored(const State& s, const Tileset& t, const MapHeader& h) {
  const TmxShape shape = TmxShapeFor(s);
  return t.image.indexed && t.image.width == kScreenW && t.image.height == kScreenH &&
         t.firstGid == 1 && t.margin == 0 && t.spacing == 0 && t.tileWidth == s.CellW &&
         t.tileHeight == s.CellH && t.offsetX == shape.offsetX && t.offsetY == shape.offsetY &&
         h.tileWidth == shape.tileWidth && h.tileHeight == shape.tileHeight;
}

std::vector<uint8_t> SheetFile(State& s, const Tileset& t, const MapHeader& h,
                               const std::vector<uint8_t>& indices, const uint8_t palette[256][3]) {
  if (IsSheetAsStored(s, t, h)) return EncodeBmp(indices.data(), palette);
  const int drawPage = ActiveDrawPage();
  SetActivePage(1 - ShownPage());
  SetClip(0, 0, kScreenW, kScreenH);
  AllocTileBlocks(s, s.TileCount);
  for (int k = 1; k <= std::min(s.TileCount, kMaxTiles); ++k) StoreTile(s, t, h, indices, k);
  DrawTileSheet(s, s.TileCount);
  std::vector<uint8_t> bytes = EncodeBmp(PagePixels(ActiveDrawPage()), palette);
  FreeTileBlocks(s);
  SetActivePage(drawPage);
  return bytes;
}

// --- the map file ----------------------------------------------------------

void PutWord(std::vector<uint8_t>& b, int k, int v) {
  const size_t at = 7 + 2 * static_cast<size_t>(k - 1);
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

int WordAt(const std::vector<uint8_t>& b, int k) {
  const size_t at = 7 + 2 * static_cast<size_t>(k - 1);
  return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

// What a stored header word becomes when the map is loaded.
int LoadsAs(int k, int raw) {
  if (raw != 0) return raw;
  switch (k) {
    case 1: case 2: return 20;
    case 3: case 4: return 50;
    case 5: case 9: return 100;
    case 14: return 9;
    default: return 0;
  }
}

// The words of the header our export kept: each comes back unless the map
// now says otherwise; the reserved words and the block bytes always do.
void RestoreRawHeader(const std::map<std::string, std::string>& props, std::vector<uint8_t>& bin) {
  auto it = props.find(kHeaderProperty);
  if (it == props.end()) return;
  const std::vector<int> v = Numbers(it->second);
  if (v.size() != 25) return;
  for (int i = 0; i < 5; ++i) bin[static_cast<size_t>(i)] = static_cast<uint8_t>(v[static_cast<size_t>(i)]);
  for (int k = 1; k <= 20; ++k) {
    const int raw = v[static_cast<size_t>(4 + k)];
    if (k > 15 || LoadsAs(k, raw) == WordAt(bin, k)) PutWord(bin, k, raw);
  }
}

void RestoreTail(const std::map<std::string, std::string>& props, std::vector<uint8_t>& bin) {
  auto it = props.find(kTailProperty);
  if (it == props.end()) return;
  const std::vector<int> v = Numbers(it->second);
  if (bin.size() + v.size() > kMaxMapFileBytes) return;
  for (int b : v) bin.push_back(static_cast<uint8_t>(b));
  const size_t length = bin.size() - 7;
  bin[5] = static_cast<uint8_t>(length & 0xFF);
  bin[6] = static_cast<uint8_t>(length >> 8);
}

}  // namespace

bool ImportTmx(const std::string& tmxFile, ImportedMap& out, std::string* error) {
  out = ImportedMap{};
  Failure f;
  XMLDocument doc, tsx;
  MapHeader h;
  Tileset t;
  State s;
  int highest = 0;
  const XMLElement* m = nullptr;
  bool ok = LoadXml(tmxFile, doc, f);
  if (ok) {
    m = doc.FirstChildElement("map");
    ok = m ? true : f.Fail(tmxFile + " holds no TMX map");
  }
  std::map<std::string, std::string> props;
  if (ok) props = Properties(m);
  ok = ok && ReadMapHeader(m, h, f) && ReadSettings(h, props, s, f) &&
       ReadTileset(tmxFile, m, tsx, t, f) && ReadTerrain(m, t, s, highest, f);
  // A map made in Tiled brings every tile of its tileset that the sheet holds.
  if (ok && s.TileCount == 0)
    s.TileCount = std::max({1, highest, std::min({t.count, SheetSlots(s), kMaxTiles})});
  if (ok && (s.TileCount < 1 || s.TileCount > kMaxTiles))
    ok = f.Fail(std::to_string(s.TileCount) + " tiles are more than a tile sheet holds (200)");
  if (ok && highest > std::min(SheetSlots(s), kMaxTiles))
    ok = f.Fail("tile " + std::to_string(highest) + " is beyond the " +
                std::to_string(std::min(SheetSlots(s), kMaxTiles)) + " tiles a sheet of " +
                std::to_string(s.CellW) + " x " + std::to_string(s.CellH) + " cells holds");
  if (!ok) {
    // Every message names the file it is about.
    if (f.message.rfind(tmxFile, 0) != 0) f.message = tmxFile + ": " + f.message;
    if (error) *error = f.message;
    return false;
  }
  ReadSideLayers(m, s, out.notes);
  RestoreRawCells(props, s);

  std::vector<uint8_t> indices;
  uint8_t palette[256][3];
  PictureIndices(t.image, indices, palette, out.notes);
  for (int i = 0; i < 256; ++i) SetPaletteEntry(i, palette[i][0], palette[i][1], palette[i][2]);
  out.pal = EncodePaletteText();
  out.bmp = SheetFile(s, t, h, indices, palette);
  out.bin = EncodeMapData(s);
  RestoreRawHeader(props, out.bin);
  RestoreTail(props, out.bin);
  return true;
}
