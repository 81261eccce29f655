#include "exchange/tmx_import.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "model/header_settings.h"
#include "model/numbers.h"
#include "exchange/tmx_export.h"
#include "exchange/tmx_layer_data.h"
#include "exchange/tmx_reading.h"
#include "exchange/tmx_rules.h"
#include "exchange/tmx_tileset.h"
#include "files/map_data.h"
#include "files/map_format.h"
#include "platform/kit.h"
#include "model/tile_store.h"

namespace {

using namespace tmx;

// --- the map element -------------------------------------------------------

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

// --- the terrain layer -----------------------------------------------------

bool ReadTerrain(const XMLElement* m, const Tileset& t, State& s, int& highest, Failure& f) {
  const XMLElement* layer = m->FirstChildElement("layer");
  if (!layer && m->FirstChildElement("group"))
    return f.Fail("layer groups are not supported: the map needs a tile layer outside any group");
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
  // Far off the map (or not a number at all) no side is near; nor would the
  // cell number fit an int.
  const bool onMap = m.x > -2.0 * s.CellW && m.x < (s.MapCellsX + 2.0) * s.CellW &&
                     m.y > -2.0 * s.CellH && m.y < (s.MapCellsY + 2.0) * s.CellH;
  if (!onMap) return false;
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
  // What the TMX map does not say starts as on a blank map.
  for (const HeaderSetting& row : kHeaderSettings)
    if (row.blank) SetHeaderValue(s, row, *row.blank);
  // The size, grain, cell and hex come from the TMX map's own geometry.
  s.MapCellsX = h.width;
  s.MapCellsY = h.height;
  s.MapGrain = h.staggerX ? -1 : 0;
  // The cell pitch as the reader lays the hexes out.
  const int along = h.staggerX ? h.tileWidth : h.tileHeight;
  const int even = along & ~1;
  const int pitch = (even - h.hexSide) / 2 + h.hexSide;
  s.CellW = h.staggerX ? pitch : h.tileWidth;
  s.CellH = h.staggerX ? h.tileHeight : pitch;
  s.aHex = std::max(0, (along - h.hexSide) / 4);
  s.TileCount = 0;   // found from the tiles unless a property says
  // Our export's properties come back; a grain only where the stagger axis agrees.
  const HeaderSetting& grain = HeaderSettingNamed("MapGrain");
  for (const HeaderSetting& row : kHeaderSettings) {
    int v = 0;
    if (!row.tmxProperty || !PropertyInt(props, row.name, v)) continue;
    if (&row == &grain && (v != 0) != h.staggerX) continue;
    SetHeaderValue(s, row, v);
  }
  const HeaderSetting& w = HeaderSettingNamed("CellW");
  const HeaderSetting& ht = HeaderSettingNamed("CellH");
  if (s.CellW < w.min || s.CellW > w.max || s.CellH < ht.min || s.CellH > ht.max)
    return f.Fail("cells of " + std::to_string(s.CellW) + " x " + std::to_string(s.CellH) +
                  " pixels are not supported: the editor's cells are " + std::to_string(w.min) +
                  ".." + std::to_string(w.max) + " pixels");
  SizeMapLayers(s, s.MapCellsX, s.MapCellsY);
  return true;
}

// --- the map file ----------------------------------------------------------

void PutWord(std::vector<uint8_t>& b, int k, int v) {
  const size_t at = kMapBlockHeaderBytes + 2 * static_cast<size_t>(k - 1);
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

int WordAt(const std::vector<uint8_t>& b, int k) {
  const size_t at = kMapBlockHeaderBytes + 2 * static_cast<size_t>(k - 1);
  return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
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
    if (k > 15 || HeaderWordAsLoaded(k, raw) == WordAt(bin, k)) PutWord(bin, k, raw);
  }
}

void RestoreTail(const std::map<std::string, std::string>& props, std::vector<uint8_t>& bin) {
  auto it = props.find(kTailProperty);
  if (it == props.end()) return;
  const std::vector<int> v = Numbers(it->second);
  if (bin.size() + v.size() > kMaxMapFileBytes) return;
  for (int b : v) bin.push_back(static_cast<uint8_t>(b));
  const size_t length = bin.size() - kMapBlockHeaderBytes;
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
