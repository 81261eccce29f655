#include "exchange/tmx_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <sstream>

#include "model/header_settings.h"
#include "model/numbers.h"
#include "exchange/tmx_export.h"
#include "exchange/tmx_layer_data.h"
#include "exchange/tmx_losses.h"
#include "exchange/tmx_reading.h"
#include "exchange/tmx_rules.h"
#include "exchange/tmx_tileset.h"
#include "model/map_format.h"
#include "model/tile_store.h"

namespace {

using namespace tmx;

// --- the map element -------------------------------------------------------

// The elements of the map and of its groups, however deep: a cap on layers.
int64_t CountElements(const XMLElement* parent) {
  int64_t n = 0;
  for (const XMLElement* e = parent->FirstChildElement(); e && n <= kMaxTmxElements;
       e = e->NextSiblingElement())
    n += 1 + (std::string(e->Name()) == "group" ? CountElements(e) : 0);
  return n;
}

bool CountLayers(const XMLElement* m, Failure& f) {
  if (CountElements(m) > kMaxTmxElements)
    return f.Fail("the map holds more than " + std::to_string(kMaxTmxElements) +
                  " layers and tilesets: not read");
  return true;
}

bool ReadMapHeader(const XMLElement* m, MapHeader& h, Failure& f) {
  const std::string orientation = TextAttribute(m, "orientation");
  if (orientation != "hexagonal")
    return f.Fail("orientation \"" + orientation + "\" is not supported: only hexagonal maps");
  int infinite = 0;
  if (!IntAttribute(m, "infinite", 0, infinite, f)) return false;
  h.infinite = infinite != 0;
  const std::string axis = TextAttribute(m, "staggeraxis");
  if (axis != "x" && axis != "y")
    return f.Fail("staggeraxis \"" + axis + "\" is not supported: x or y");
  h.staggerX = axis == "x";
  const std::string index = TextAttribute(m, "staggerindex");
  if (index != "odd" && index != "even")
    return f.Fail("staggerindex \"" + index + "\" is not supported: odd or even");
  h.staggerEven = index == "even";
  if (h.infinite) {
    // The chunks say where the cells are; the map's own size is only a view.
    h.width = h.height = 1;
  } else if (!IntAttribute(m, "width", 0, h.width, f) || !IntAttribute(m, "height", 0, h.height, f)) {
    return false;
  }
  if (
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
  // A hex tile is the cell and twice aHex at most, far below this: a larger
  // number is no map of ours or Tiled's, and must not reach the arithmetic.
  if (h.tileWidth < 1 || h.tileHeight < 1 || h.hexSide < 0 || h.tileWidth > kMaxTmxTileSize ||
      h.tileHeight > kMaxTmxTileSize || h.hexSide > kMaxTmxTileSize)
    return f.Fail("the map's tile size " + std::to_string(h.tileWidth) + " x " +
                  std::to_string(h.tileHeight) + " with a hex side of " +
                  std::to_string(h.hexSide) + " is not supported (1.." +
                  std::to_string(kMaxTmxTileSize) + " pixels)");
  return true;
}

// --- the tile layers -------------------------------------------------------

// A visible tile layer with the offset of its groups and its own, in pixels.
struct TileLayer {
  const XMLElement* e = nullptr;
  std::string name;
  double offsetX = 0, offsetY = 0;
};

bool Visible(const XMLElement* e) { return e->IntAttribute("visible", 1) != 0; }

std::string Quoted(const XMLElement* e) { return "\"" + TextAttribute(e, "name") + "\""; }

// The visible tile layers in drawing order, in groups too; hidden ones and
// hidden groups are skipped (Tiled does not draw them), saying so.
void CollectTileLayers(const XMLElement* parent, double x, double y, std::vector<TileLayer>& out,
                       std::vector<std::string>& notes) {
  for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string kind = e->Name();
    if (kind != "layer" && kind != "group") continue;
    if (!Visible(e)) {
      notes.push_back("hidden " + std::string(kind == "layer" ? "layer " : "group ") + Quoted(e) +
                      " not imported");
      continue;
    }
    const double ox = x + e->DoubleAttribute("offsetx"), oy = y + e->DoubleAttribute("offsety");
    if (kind == "group")
      CollectTileLayers(e, ox, oy, out, notes);
    else
      out.push_back({e, TextAttribute(e, "name"), ox, oy});
  }
}

// A cell of a layer moved by whole cells: Tiled's column and row of where its
// tile is drawn, or false when the offset is no whole number of cells.
struct CellMove {
  bool whole = true;
  int columns = 0, rows[2] = {0, 0};   // rows (columns in ACROSS) by the parity the cell had
};

// Along the staggered axis a move by an odd number of lines takes the cells to
// lines shifted the other way, half a cell across.
CellMove MoveOf(const MapHeader& h, const Document& s, double dx, double dy) {
  CellMove m;
  const double along = h.staggerX ? dx : dy, across = h.staggerX ? dy : dx;
  const int pitch = h.staggerX ? s.CellW : s.CellH, size = h.staggerX ? s.CellH : s.CellW;
  const double lines = along / pitch;
  if (lines != std::floor(lines) || std::fabs(lines) > kMaxMapCells) return {false, 0, {0, 0}};
  m.columns = static_cast<int>(lines);
  for (int parity = 0; parity < 2; ++parity) {
    // Shifted lines lie half a cell further across.
    const bool shifted = (parity == 1) != h.staggerEven;
    const bool lands = ((parity + m.columns) % 2 != 0) != h.staggerEven;
    const double half = size / 2;
    const double k = (across + (shifted ? half : 0) - (lands ? half : 0)) / size;
    if (k != std::floor(k) || std::fabs(k) > kMaxMapCells) return {false, 0, {0, 0}};
    m.rows[parity] = static_cast<int>(k);
  }
  if (size % 2 != 0 && m.columns % 2 != 0) m.whole = false;
  return m;
}

struct PlacedTile {
  int column, row;   // Tiled's, before the origin
  uint32_t gid;
};

bool PlaceLayer(const TileLayer& l, const MapHeader& h, const Document& s, size_t cells,
                std::vector<PlacedTile>& out, std::vector<std::string>& notes, Failure& f) {
  std::vector<TileBlock> blocks;
  // A finite layer holds the map's cells; chunks hold what a map file can.
  const size_t room = h.infinite ? cells : static_cast<size_t>(h.width) * h.height;
  if (!ReadLayerTiles(l.e, h.width, h.height, room, blocks, f)) return false;
  CellMove move = MoveOf(h, s, l.offsetX, l.offsetY);
  if (!move.whole) {
    char offset[64];
    std::snprintf(offset, sizeof offset, "%g, %g", l.offsetX, l.offsetY);
    notes.push_back("the offset " + std::string(offset) + " of layer \"" + l.name +
                    "\" is not whole cells: not imported (the layer lies as without it)");
    move = CellMove{};
  }
  for (const TileBlock& b : blocks)
    for (int i = 0; i < b.width * b.height; ++i) {
      const uint32_t gid = b.gids[static_cast<size_t>(i)];
      if (gid == 0) continue;
      int c = b.x + i % b.width, r = b.y + i / b.width;
      int& along = h.staggerX ? c : r;
      int& across = h.staggerX ? r : c;
      across += move.rows[along & 1];
      along += move.columns;
      out.push_back({c, r, gid});
    }
  return true;
}

// Where Tiled's cells go on our map: the first line along the staggered axis
// must be one of the unshifted ones, as our even lines are.
struct Origin {
  int column = 0, row = 0;
};

bool FitMap(const MapHeader& h, const std::vector<PlacedTile>& tiles, Document& s, Origin& o,
            Failure& f) {
  int64_t c0 = 0, r0 = 0, c1 = h.width - 1, r1 = h.height - 1;
  if (h.infinite && !tiles.empty()) {
    c0 = r0 = INT32_MAX;
    c1 = r1 = INT32_MIN;
  }
  for (const PlacedTile& t : tiles) {
    c0 = std::min<int64_t>(c0, t.column);
    c1 = std::max<int64_t>(c1, t.column);
    r0 = std::min<int64_t>(r0, t.row);
    r1 = std::max<int64_t>(r1, t.row);
  }
  int64_t& along0 = h.staggerX ? c0 : r0;
  // Tiled's shifted lines are the odd ones (even with staggerindex="even").
  if (((along0 % 2) != 0) != h.staggerEven) --along0;
  const int64_t width = c1 - c0 + 1, height = r1 - r0 + 1;
  if (width * height > kMaxMapCells)
    return f.Fail("the tiles take " + std::to_string(width) + " x " + std::to_string(height) +
                  " cells, more than a map file holds (" + std::to_string(kMaxMapCells) +
                  " cells)");
  o.column = static_cast<int>(c0);
  o.row = static_cast<int>(r0);
  s.MapCellsX = static_cast<int>(width);
  s.MapCellsY = static_cast<int>(height);
  SizeMapLayers(s, s.MapCellsX, s.MapCellsY);
  return true;
}

// Each cell's tile ids from the bottom layer up, row by row.
using CellStacks = std::vector<std::vector<uint32_t>>;

bool ReadTerrain(const XMLElement* m, const MapHeader& h, Document& s, Origin& o, CellStacks& stacks,
                 std::vector<std::string>& notes, Failure& f) {
  std::vector<TileLayer> layers;
  CollectTileLayers(m, 0, 0, layers, notes);
  if (layers.empty()) return f.Fail("the map has no visible tile layer");
  std::vector<PlacedTile> tiles;
  for (const TileLayer& l : layers)
    if (!PlaceLayer(l, h, s, static_cast<size_t>(kMaxMapCells), tiles, notes, f)) return false;
  if (!FitMap(h, tiles, s, o, f)) return false;
  stacks.assign(static_cast<size_t>(s.MapCellsX) * s.MapCellsY, {});
  for (const PlacedTile& p : tiles)
    stacks[static_cast<size_t>(p.row - o.row) * s.MapCellsX + (p.column - o.column)].push_back(p.gid);
  return true;
}

// The tileset a tile id is in: the last that starts at or before it.
int SetOf(const std::vector<Tileset>& sets, uint32_t gid) {
  const int64_t id = gid & ~kFlipBits;
  int found = -1;
  for (size_t k = 0; k < sets.size(); ++k)
    if (sets[k].firstGid <= id) found = static_cast<int>(k);
  return found;
}

// The tilesets the cells use (the first of them gives the map's own tiles),
// with their pictures read and every tile id checked against them.
bool UseTilesets(const CellStacks& stacks, std::vector<Tileset>& sets, std::vector<Tileset*>& used,
                 int& direct, Failure& f) {
  std::vector<bool> uses(sets.size(), false);
  for (const std::vector<uint32_t>& cell : stacks)
    for (uint32_t gid : cell) {
      const int k = SetOf(sets, gid);
      if (k < 0)
        return f.Fail("tile " + std::to_string(gid & ~kFlipBits) + " of the tile layers is in no tileset");
      uses[static_cast<size_t>(k)] = true;
    }
  direct = 0;
  while (direct + 1 < static_cast<int>(sets.size()) && !uses[static_cast<size_t>(direct)]) ++direct;
  uses[static_cast<size_t>(direct)] = true;
  for (size_t k = 0; k < sets.size(); ++k) {
    if (!uses[k]) continue;
    if (!ReadTilesetPicture(sets[k], f)) return false;
    used.push_back(&sets[k]);
  }
  for (const std::vector<uint32_t>& cell : stacks)
    for (uint32_t gid : cell) {
      const Tileset& t = sets[static_cast<size_t>(SetOf(sets, gid))];
      if ((gid & ~kFlipBits) - static_cast<uint32_t>(t.firstGid) >= static_cast<uint32_t>(t.count))
        return f.Fail("tile " + std::to_string(gid & ~kFlipBits) + " of the tile layers is not in its tileset");
    }
  return true;
}

// The terrain of each cell: a tile of the first tileset used, unturned and
// alone, is that tile; any other stack or turn is a new tile, numbered from
// made on (the same stack, the same new tile), listed in order.
void PlaceTerrain(const CellStacks& stacks, const std::vector<Tileset>& sets, int direct, Document& s,
                  int& highest, std::vector<std::vector<uint32_t>>& newTiles) {
  std::map<std::vector<uint32_t>, int> number;
  highest = 0;
  for (size_t i = 0; i < stacks.size(); ++i) {
    const std::vector<uint32_t>& cell = stacks[i];
    int tile = 0;
    if (cell.size() == 1 && SetOf(sets, cell[0]) == direct && (cell[0] & kFlipBits) == 0) {
      tile = static_cast<int>(cell[0] - static_cast<uint32_t>(sets[static_cast<size_t>(direct)].firstGid)) + 1;
      highest = std::max(highest, tile);
    } else if (!cell.empty()) {
      auto [it, fresh] = number.emplace(cell, static_cast<int>(newTiles.size()));
      if (fresh) newTiles.push_back(cell);
      tile = -1 - it->second;   // numbered once the map's own tiles are counted
    }
    s.MapTerrain.At(static_cast<int>(i % s.MapCellsX), static_cast<int>(i / s.MapCellsX)) =
        static_cast<int16_t>(tile);
  }
}

// --- roads and rivers ------------------------------------------------------

struct PointF {
  double x = 0, y = 0;
};

// The side of a cell whose road or river has its middle nearest m, within a
// quarter cell; false when none is that near.
bool NearestSide(const Document& s, const SideLayer& l, PointF m, int& column, int& row, int& side) {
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

// The points of a polyline on our map picture; at is where Tiled's pixel 0, 0
// lies on it. They count down the file's budget of points (left); false when
// they would run past it.
// The points of a road or river shape on our map picture, at is where
// Tiled's pixel 0, 0 lies on it: a polyline's, a polygon's and a
// rectangle's outline closed, each turned by the object's rotation (degrees
// clockwise about its corner). Nothing for other shapes.
bool ShapePoints(const XMLElement* object, PointF at, int64_t& left, std::vector<PointF>& out) {
  out.clear();
  const XMLElement* line = object->FirstChildElement("polyline");
  const XMLElement* ring = object->FirstChildElement("polygon");
  const bool other = object->FirstChildElement("ellipse") || object->FirstChildElement("point") ||
                     object->FirstChildElement("text");
  std::vector<PointF> local;
  if (line || ring) {
    std::string points = TextAttribute(line ? line : ring, "points");
    std::replace(points.begin(), points.end(), ',', ' ');
    std::istringstream in(points);
    double x, y;
    while (in >> x >> y) {
      if (--left < 0) return false;
      local.push_back({x, y});
    }
  } else if (!other) {
    const double w = object->DoubleAttribute("width"), h = object->DoubleAttribute("height");
    if (w > 0 || h > 0) local = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    left -= 4;
    if (left < 0) return false;
  }
  if (local.size() > 1 && !line) local.push_back(local.front());
  const double x0 = object->DoubleAttribute("x") + at.x;
  const double y0 = object->DoubleAttribute("y") + at.y;
  const double turn = object->DoubleAttribute("rotation") * std::numbers::pi / 180.0;
  const double c = std::cos(turn), sn = std::sin(turn);
  for (const PointF& q : local) out.push_back({x0 + q.x * c - q.y * sn, y0 + q.x * sn + q.y * c});
  return true;
}

// Roads: the sides a piece crosses, from cell to cell along it. false when
// it crosses none (or leaves the map's neighbourhood).
bool RoadSidesCrossed(Document& s, const SideLayer& l, PointF a, PointF b) {
  const double reach = 2.0 * (s.MapCellsX + 2.0) * s.CellW + 2.0 * (s.MapCellsY + 2.0) * s.CellH;
  for (PointF p : {a, b})
    if (!(p.x > -2.0 * s.CellW && p.x < (s.MapCellsX + 2.0) * s.CellW && p.y > -2.0 * s.CellH &&
          p.y < (s.MapCellsY + 2.0) * s.CellH))
      return false;
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  if (!(length < reach)) return false;
  const HexLayout hex = LayoutOf(s);
  const int steps = std::max(1, static_cast<int>(std::ceil(length * 2)));
  Cell at = PixelToCell(hex, static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)));
  bool crossed = false;
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const Cell next = PixelToCell(hex, static_cast<int>(std::floor(a.x + (b.x - a.x) * t)),
                                  static_cast<int>(std::floor(a.y + (b.y - a.y) * t)));
    if (next.column == at.column && next.row == at.row) continue;
    for (int side = 1; side <= 6; ++side) {
      const Cell n = NeighbourCell(hex, at.column, at.row, side);
      if (n.column != next.column || n.row != next.row) continue;
      // Both halves of the side, as far as the cells lie on the map.
      MapLayer& layer = SideValues(s, l);
      for (auto [cell, half] : {std::pair{at, side}, std::pair{next, side <= 3 ? side + 3 : side - 3}}) {
        if (!layer.Contains(cell.column, cell.row)) continue;
        layer.At(cell.column, cell.row) =
            static_cast<int16_t>(layer.At(cell.column, cell.row) | (l.base << (half - 1)));
        crossed = true;
      }
    }
    at = next;
  }
  return crossed;
}

struct WorkLeft {
  int64_t objects = kMaxTmxObjects, points = kMaxTmxPoints;
  int64_t samples = int64_t{1} << 26;   // road pieces walked half a pixel at a time
};

bool TooMuchWork(Failure& f) {
  return f.Fail("the roads and rivers hold more than " + std::to_string(kMaxTmxObjects) +
                " objects or " + std::to_string(kMaxTmxPoints) +
                " polyline points, more than any map holds: not read");
}

bool ReadSideLayer(const XMLElement* g, const SideLayer& l, PointF at, Document& s,
                   std::vector<std::string>& notes, WorkLeft& left, Failure& f) {
  int missed = 0;
  std::vector<PointF> p;
  for (const XMLElement* o = g->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
    if (--left.objects < 0 || !ShapePoints(o, at, left.points, p)) return TooMuchWork(f);
    for (size_t i = 1; i < p.size(); ++i) {
      if (l.road) {
        const double length = std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
        if (length < 1e9) left.samples -= static_cast<int64_t>(length * 2) + 1;
        if (left.samples < 0) return TooMuchWork(f);
        missed += !RoadSidesCrossed(s, l, p[i - 1], p[i]);
        continue;
      }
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
  return true;
}

// The road and river layers among parent's, in visible groups too, each
// moved by its groups' offsets and its own.
bool ReadSideLayers(const XMLElement* parent, PointF at, Document& s, std::vector<std::string>& notes,
                    WorkLeft& left, Failure& f) {
  for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string kind = e->Name();
    if ((kind != "objectgroup" && kind != "group") || !Visible(e)) continue;
    const PointF moved{at.x + e->DoubleAttribute("offsetx"), at.y + e->DoubleAttribute("offsety")};
    if (kind == "group") {
      if (!ReadSideLayers(e, moved, s, notes, left, f)) return false;
      continue;
    }
    for (const SideLayer& l : kSideLayers)
      if (TextAttribute(e, "name") == l.name && !ReadSideLayer(e, l, moved, s, notes, left, f))
        return false;
  }
  return true;
}

// Words our export kept because the layers cannot show them; a cell edited
// since then keeps the edit.
void RestoreRawCells(const std::map<std::string, std::string>& props, Document& s) {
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

bool ReadSettings(const MapHeader& h, const std::map<std::string, std::string>& props, Document& s,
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
    // What a map file's word may hold, and no more: the geometry computes with it.
    if (v < row.loadMin || v > row.max)
      return f.Fail("the property " + std::string(row.name) + " = " + std::to_string(v) +
                    " is outside what a map file holds (" + std::to_string(row.loadMin) + ".." +
                    std::to_string(row.max) + ")");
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

// The words of the header our export kept: each comes back unless the map
// now says otherwise; the reserved words and the block bytes always do.
void RestoreRawHeader(const std::map<std::string, std::string>& props, MapFileExtras& extras) {
  auto it = props.find(kHeaderProperty);
  if (it == props.end()) return;
  const std::vector<int> v = Numbers(it->second);
  if (v.size() != 25) return;
  for (size_t i = 0; i < extras.block.size(); ++i) extras.block[i] = static_cast<uint8_t>(v[i]);
  for (int k = 1; k <= kMapHeaderWords; ++k) {
    const int raw = v[static_cast<size_t>(4 + k)];
    int16_t& word = extras.header[static_cast<size_t>(k)];
    if (k > kMapHeaderFields || HeaderWordAsLoaded(k, raw) == word) word = static_cast<int16_t>(raw);
  }
}

void RestoreTail(const std::map<std::string, std::string>& props, MapFileExtras& extras) {
  auto it = props.find(kTailProperty);
  if (it == props.end()) return;
  for (int b : Numbers(it->second)) extras.tail.push_back(static_cast<uint8_t>(b));
}

}  // namespace

bool ImportTmx(const std::string& tmxFile, ImportedMap& out, std::string* error) {
  out = ImportedMap{};
  Failure f;
  XMLDocument doc;
  MapHeader h;
  std::vector<Tileset> sets;
  std::vector<Tileset*> used;
  CellStacks stacks;
  std::vector<std::vector<uint32_t>> newTiles;
  Document s;
  int highest = 0, direct = 0;
  Origin origin;
  const XMLElement* m = nullptr;
  bool ok = LoadXml(tmxFile, doc, f);
  if (ok) {
    m = doc.FirstChildElement("map");
    ok = m ? true : f.Fail(tmxFile + " holds no Tiled map");
  }
  std::map<std::string, std::string> props;
  if (ok) props = Properties(m);
  ok = ok && CountLayers(m, f) && ReadMapHeader(m, h, f) && ReadSettings(h, props, s, f) &&
       ReadTilesets(tmxFile, m, sets, f) && ReadTerrain(m, h, s, origin, stacks, out.losses, f) &&
       UseTilesets(stacks, sets, used, direct, f);
  const Tileset* t = ok ? &sets[static_cast<size_t>(direct)] : nullptr;
  if (ok) PlaceTerrain(stacks, sets, direct, s, highest, newTiles);
  const int limit = ok ? std::min(SheetSlots(s), kMaxTiles) : 0;
  const int made = static_cast<int>(newTiles.size());
  // A map made in Tiled brings every tile of its tileset that the sheet
  // holds, short of the room new tiles take; tiles past the count raise it.
  if (ok && s.TileCount == 0)
    s.TileCount = std::max({1, highest, std::min({t->count, limit - made, kMaxTiles})});
  if (ok) s.TileCount = std::max(s.TileCount, highest);
  if (ok && made == 0 && s.TileCount > kMaxTiles)
    ok = f.Fail(std::to_string(s.TileCount) + " tiles are more than a tile sheet holds (200)");
  if (ok && highest + made > limit)
    ok = f.Fail("the map needs " + std::to_string(highest + made) + " tiles (" +
                std::to_string(made) +
                " of them new: stacked, flipped or turned tiles, or tiles of other tilesets), more "
                "than the " + std::to_string(limit) + " a tile sheet of " + std::to_string(s.CellW) +
                " x " + std::to_string(s.CellH) + " cells holds");
  if (ok) {
    const TmxShape shape = TmxShapeFor(s);
    WorkLeft left;
    ok = ReadSideLayers(m,
                        {-shape.shiftX - static_cast<double>(origin.column) * s.CellW,
                         -shape.shiftY - static_cast<double>(origin.row) * s.CellH},
                        s, out.losses, left, f);
  }
  if (!ok) {
    // Every message names the file it is about.
    if (f.message.rfind(tmxFile, 0) != 0) f.message = tmxFile + ": " + f.message;
    if (error) *error = f.message;
    return false;
  }
  const int first = made > 0 ? std::min(s.TileCount, limit - made) + 1 : s.TileCount + 1;
  if (made > 0) s.TileCount = first - 1 + made;
  for (int r = 0; r < s.MapCellsY; ++r)
    for (int c = 0; c < s.MapCellsX; ++c)
      if (s.MapTerrain.At(c, r) < 0)
        s.MapTerrain.At(c, r) = static_cast<int16_t>(first - 1 - s.MapTerrain.At(c, r));
  RestoreRawCells(props, s);
  ListLosses(m, out.losses);
  for (const Tileset* u : used) {
    const std::string what = "tileset \"" + u->name + "\"";
    if (u->animated > 0)
      out.losses.push_back("the animations of " + Things(u->animated, "tile") + " of " + what +
                           " not imported (their first picture is)");
    if (u->properties > 0)
      out.losses.push_back(Things(u->properties, "property") + " of " + what + " not imported");
  }

  const PngImage joined = JoinPictures(used);
  std::vector<uint8_t> indices;
  uint8_t palette[256][3];
  PictureIndices(joined, indices, palette, out.notes);
  std::memcpy(s.Colours, palette, sizeof s.Colours);
  std::vector<TilePicture> pictures;
  for (const std::vector<uint32_t>& stack : newTiles) {
    TilePicture p;
    p.w = s.CellW;
    p.h = s.CellH;
    p.pixels.assign(static_cast<size_t>(s.CellW) * s.CellH, 0);
    for (size_t i = 0; i < stack.size(); ++i) {
      const Tileset& ts = sets[static_cast<size_t>(SetOf(sets, stack[i]))];
      const int local = static_cast<int>((stack[i] & ~kFlipBits) - static_cast<uint32_t>(ts.firstGid));
      DrawTile(s, ts, h, joined, indices, local, FlipsOf(stack[i]), i > 0, p);
    }
    pictures.push_back(std::move(p));
  }
  out.sheet = SheetPixelsOf(s, *t, h, joined, indices, first, pictures);
  out.extras = ExtrasAsSaved(s);
  RestoreRawHeader(props, out.extras);
  RestoreTail(props, out.extras);
  out.map = std::move(s);
  return true;
}
