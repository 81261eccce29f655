/*
 * Builds a fixed 32 x 22 hex map from seeded noise and hand-placed sites. Terrain comes first,
 * because the river search avoids water and the road search charges by terrain. Rivers follow the
 * sides between cells, through a graph of shared corners, while roads go from cell to cell; both
 * are cheapest-path searches. The results are stored as side bits in both cells that share a side,
 * with a second kind of road or river shifted up by 8 bits. The city's place comes from the
 * finished river, and the settlements must stand before the roads are laid, since they change the
 * costs.
 */
#include "example_map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <utility>

#include "terrain_art.h"

namespace {

constexpr int kColumns = 32, kRows = 22;
constexpr int kW = 50, kH = 50, kInset = 10;  // only for finding shared corners

struct CellPos {
  int c = 0, r = 0;
  // The maps keyed by cell need this order, and so does the road queue when two costs are equal.
  bool operator<(const CellPos& o) const { return std::pair(c, r) < std::pair(o.c, o.r); }
  bool operator==(const CellPos& o) const { return c == o.c && r == o.r; }
};

bool OnMap(CellPos p) { return p.c >= 0 && p.r >= 0 && p.c < kColumns && p.r < kRows; }

// The cell across side 1..6 in the UP-DOWN grain.
CellPos Neighbour(CellPos p, int side) {
  // Odd columns sit half a cell lower than even ones, so the row across a slanted side depends on
  // the column. Side 3 of {2, 5} leads to {3, 5}, but side 3 of {3, 5} leads to {4, 6}.
  int q = p.c & 1;
  switch (side) {
    case 1:
      return {p.c, p.r - 1};
    case 2:
      return {p.c + 1, p.r + q - 1};
    case 3:
      return {p.c + 1, p.r + q};
    case 4:
      return {p.c, p.r + 1};
    case 5:
      return {p.c - 1, p.r + q};
    default:
      return {p.c - 1, p.r + q - 1};
  }
}

int SideBit(int side) { return 1 << (side - 1); }
// Sides count round the hex, so the opposite is three further on: 1 gives 4, and 5 gives 7 % 6 + 1
// = 2.
int Opposite(int side) { return (side + 2) % 6 + 1; }

uint32_t Hash(int x, int y, int seed) {
  // Unsigned arithmetic wraps by definition, so large products and negative coordinates still give
  // a repeatable result.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
float Random(int x, int y, int seed) {
  // Uses the low 16 bits only, so the result is at least 0 and below 1.
  return static_cast<float>(Hash(x, y, seed) & 0xFFFF) / 65536.0f;
}

float Noise(float x, float y, int seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // Smoothed weights with zero slope at 0 and 1, so no creases show along the lattice lines. A
  // fraction of 0.25 becomes 0.0625 * 2.5 = 0.156.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float top = Random(x0, y0, seed) + (Random(x0 + 1, y0, seed) - Random(x0, y0, seed)) * sx;
  float bottom =
      Random(x0, y0 + 1, seed) + (Random(x0 + 1, y0 + 1, seed) - Random(x0, y0 + 1, seed)) * sx;
  return top + (bottom - top) * sy;
}

float Fbm(float x, float y, int seed) {
  // The weights 1, 0.5 and 0.25 add up to 1.75; dividing by that keeps the sum in 0..1.
  return (Noise(x, y, seed) + 0.5f * Noise(2 * x, 2 * y, seed + 1) +
          0.25f * Noise(4 * x, 4 * y, seed + 2)) /
         1.75f;
}

float Distance(float c, float r, float c0, float r0) { return std::hypot(c - c0, r - r0); }

// Distance from a point to the segment (a, b).
float SegmentDistance(float c, float r, float ac, float ar, float bc, float br) {
  float dc = bc - ac, dr = br - ar;
  // Projects the point onto the line and clamps to the ends. The two ends must differ, since the
  // squared length is the divisor.
  float t = std::clamp(((c - ac) * dc + (r - ar) * dr) / (dc * dc + dr * dr), 0.0f, 1.0f);
  return Distance(c, r, ac + t * dc, ar + t * dr);
}

float CoastColumn(int r) {
  // The sine swings by 1.2 and the noise by up to 1, so the coast stays between columns 1.3 and
  // 5.7.
  return 3.5f + 1.2f * std::sin(static_cast<float>(r) * 0.35f) +
         2.0f * (Noise(static_cast<float>(r) * 0.3f, 0.5f, 5) - 0.5f);
}

// How high the land stands: the mountain ridge from the north-east.
float Height(int c, int r) {
  float d = SegmentDistance(static_cast<float>(c), static_cast<float>(r), 10, 0, 15, 4);
  // On the ridge line the first term is 1 and the noise takes off at most 0.175, so those cells
  // pass the mountain limit of 0.78. Two cells away it has dropped to about 0.56, which is hill
  // country.
  return std::exp(-d * d / 7.0f) +
         0.35f * (Fbm(static_cast<float>(c) * 0.3f, static_cast<float>(r) * 0.3f, 17) - 0.5f);
}

bool IsWater(int t) { return t == kOcean || t == kShallows; }

int BaseTerrain(int c, int r) {
  float fc = static_cast<float>(c), fr = static_cast<float>(r);
  float coast = CoastColumn(r);
  // The first match wins from here down, so the order of the tests decides where regions overlap.
  // The island is tested before the sea because it lies west of the coast line.
  bool island = Distance(fc, fr, 1, 15) < 1.6f;
  if (!island && fc < coast) {
    // A ring one cell wider than the island is shallow, even far from the mainland.
    bool nearIsland = Distance(fc, fr, 1, 15) < 2.6f;
    return (coast - fc < 1.6f || nearIsland) ? kShallows : kOcean;
  }
  if (island) return kJungle;
  float h = Height(c, r);
  if (h > 0.78f) return kMountains;
  if (h > 0.5f) return kHills;
  // In row 2 about half the cells qualify, which frays the southern edge of the tundra.
  if (c >= 17 && (r <= 1 || (r == 2 && Random(c, r, 21) < 0.5f))) return kTundra;
  if (Distance(fc, fr, 27, 17) < 3.5f + 1.5f * Fbm(fc * 0.5f, fr * 0.5f, 23)) return kDesert;
  if (Distance(fc, fr, 8, 14) < 2.2f) return kSwamp;
  if (r >= 17 && fc < 12) return kJungle;
  float moisture = Fbm(fc * 0.22f, fr * 0.22f, 29);
  if (moisture > 0.6f) return kForest;
  // The desert reaches 3.5 to 5 cells from its centre, so this 6-cell limit puts plains around it
  // where no forest grows.
  if (moisture < 0.38f || Distance(fc, fr, 27, 17) < 6.0f) return kPlains;
  return kGrass;
}

// --- rivers: paths along hex sides ---------------------------------------

using Corner = std::pair<int, int>;  // map-picture point shared by neighbours

Corner CornerOf(CellPos p, int k) {  // k = 0..5, side k + 1 runs from corner k to k + 1
  // Even columns are drawn half a cell higher, in step with Neighbour(). Cells that touch must
  // arrive at identical integers: corner 2 of {2, 5} is {160, 250}, and so is corner 0 of {3, 5}.
  // Changing the inset or the shift in one place only would tear the graph apart.
  int x = p.c * kW, y = p.r * kH - ((p.c & 1) == 0 ? kH / 2 : 0);
  switch (k % 6) {
    case 0:
      return {x + kInset, y};
    case 1:
      return {x + kW - kInset, y};
    case 2:
      return {x + kW + kInset, y + kH / 2};
    case 3:
      return {x + kW - kInset, y + kH};
    case 4:
      return {x + kInset, y + kH};
    default:
      return {x - kInset, y + kH / 2};
  }
}

struct SideOf {
  CellPos cell;
  int side = 0;
};

struct EdgeGraph {
  std::map<Corner, std::vector<std::pair<Corner, std::vector<SideOf>>>> links;
};

// The hex sides between two corners, with the cells on both sides of them.
EdgeGraph BuildEdges() {
  std::map<std::pair<Corner, Corner>, std::vector<SideOf>> sides;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      for (int side = 1; side <= 6; ++side) {
        Corner a = CornerOf({c, r}, side - 1), b = CornerOf({c, r}, side);
        // Two neighbours walk their common side in opposite directions; ordering the ends gives
        // both the same key.
        sides[std::minmax(a, b)].push_back({{c, r}, side});
      }
  EdgeGraph g;
  for (const auto& [ends, owners] : sides) {
    if (owners.size() != 2) continue;  // the map's border
    // Linked both ways, since a river may follow a side in either direction.
    g.links[ends.first].push_back({ends.second, owners});
    g.links[ends.second].push_back({ends.first, owners});
  }
  return g;
}

// The cheapest chain of sides from `from` to any corner where done() holds.
template <typename Cost, typename Done>
std::vector<std::vector<SideOf>> RiverPath(const EdgeGraph& g, Corner from, Cost cost, Done done) {
  std::map<Corner, float> best;
  std::map<Corner, std::pair<Corner, std::vector<SideOf>>> came;
  using Item = std::pair<float, Corner>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  best[from] = 0;
  open.push({0, from});
  while (!open.empty()) {
    auto [d, at] = open.top();
    open.pop();
    // Cheaper routes are pushed again rather than updated in place, so outdated entries are
    // dropped here.
    if (d > best[at]) continue;
    if (at != from && done(at)) {
      std::vector<std::vector<SideOf>> path;
      for (Corner k = at; k != from; k = came[k].first) path.push_back(came[k].second);
      return path;
    }
    auto it = g.links.find(at);
    if (it == g.links.end()) continue;
    for (const auto& [to, owners] : it->second) {
      float step = cost(owners);
      // The largest float marks a side that may not be used.
      if (step >= std::numeric_limits<float>::max()) continue;
      auto known = best.find(to);
      if (known != best.end() && known->second <= d + step) continue;
      best[to] = d + step;
      came[to] = {at, owners};
      open.push({d + step, to});
    }
  }
  return {};
}

// --- roads: paths from cell to cell ----------------------------------------

float RoadCost(int terrain) {
  switch (terrain) {
    case kTown:
    case kCity:
    case kCastle:
      return 0.5f;
    case kGrass:
    case kPlains:
    case kFarmland:
      return 1.0f;
    case kDesert:
    case kTundra:
      return 2.5f;
    case kForest:
      return 3.0f;
    case kHills:
      return 4.0f;
    case kSwamp:
    case kJungle:
      return 6.0f;
    case kMountains:
    case kVolcano:
      return 40.0f;
    default:
      return std::numeric_limits<float>::max();  // water
  }
}

// The same search over cells. The test for existing roads looks at both bytes of the mask, so main
// roads and tracks attract new ones alike. The result runs from `from` to `to`, or backwards as
// built: it starts with `to`, which doesn't matter to LayRoad() because it marks both cells of
// each step.
std::vector<CellPos> RoadPath(ExampleMap& m, CellPos from, CellPos to) {
  std::map<CellPos, float> best;
  std::map<CellPos, CellPos> came;
  using Item = std::pair<float, CellPos>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  best[from] = 0;
  open.push({0, from});
  while (!open.empty()) {
    auto [d, at] = open.top();
    open.pop();
    if (d > best[at]) continue;
    if (at == to) break;
    for (int side = 1; side <= 6; ++side) {
      CellPos n = Neighbour(at, side);
      if (!OnMap(n)) continue;
      float step = RoadCost(m.Terrain(n.c, n.r));
      if (step >= std::numeric_limits<float>::max()) continue;
      // Existing roads are cheaper: the network shares its trunks.
      if (m.Roads(at.c, at.r) & (SideBit(side) | SideBit(side) << 8)) step *= 0.3f;
      auto known = best.find(n);
      if (known != best.end() && known->second <= d + step) continue;
      best[n] = d + step;
      came[n] = at;
      open.push({d + step, n});
    }
  }
  std::vector<CellPos> path;
  // Never reached, for instance because water cuts it off: the path stays empty and LayRoad()
  // draws nothing.
  if (!best.count(to)) return path;
  for (CellPos p = to; !(p == from); p = came[p]) path.push_back(p);
  path.push_back(from);
  return path;
}

void LayRoad(ExampleMap& m, CellPos from, CellPos to, int kindShift) {
  std::vector<CellPos> path = RoadPath(m, from, to);
  // Crossing side 3 sets bit 4 in the cell being left and bit 32, side 6, in the one entered.
  for (size_t i = 1; i < path.size(); ++i)
    for (int side = 1; side <= 6; ++side)
      if (Neighbour(path[i - 1], side) == path[i]) {
        m.Roads(path[i - 1].c, path[i - 1].r) |= static_cast<int16_t>(SideBit(side) << kindShift);
        m.Roads(path[i].c, path[i].r) |= static_cast<int16_t>(SideBit(Opposite(side)) << kindShift);
      }
}

// Each element already names both cells with their own side numbers, so both get their bit without
// Opposite().
void LayRiver(ExampleMap& m, const std::vector<std::vector<SideOf>>& path, int kindShift) {
  for (const auto& owners : path)
    for (const SideOf& o : owners)
      m.Rivers(o.cell.c, o.cell.r) |= static_cast<int16_t>(SideBit(o.side) << kindShift);
}

void Settle(ExampleMap& m, CellPos p, int terrain) {
  m.Terrain(p.c, p.r) = static_cast<int16_t>(terrain);
  if (terrain == kCastle) return;
  // Fields around the settlement.
  for (int side = 1; side <= 6; ++side) {
    CellPos n = Neighbour(p, side);
    if (!OnMap(n)) continue;
    int t = m.Terrain(n.c, n.r);
    // Only open land turns into fields, so woods, water and settlements placed earlier keep their
    // terrain.
    if ((t == kGrass || t == kPlains) && Random(n.c, n.r, 41) < 0.75f)
      m.Terrain(n.c, n.r) = kFarmland;
  }
}

}  // namespace

ExampleMap MakeExampleMap() {
  ExampleMap m;
  m.columns = kColumns;
  m.rows = kRows;
  m.terrain.assign(kColumns * kRows, kGrass);
  m.roads.assign(kColumns * kRows, 0);
  m.rivers.assign(kColumns * kRows, 0);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) m.Terrain(c, r) = static_cast<int16_t>(BaseTerrain(c, r));
  // Set after the fill, which would overwrite it.
  m.Terrain(13, 2) = kVolcano;

  // The river runs from the mountains down to the sea, along the valleys.
  EdgeGraph g = BuildEdges();
  auto terrainAt = [&](const SideOf& o) { return static_cast<int>(m.Terrain(o.cell.c, o.cell.r)); };
  // A side that touches water on either hand is barred, so the river stops at the first corner on
  // the shore. Height can fall below zero through its noise; the floor at 0 keeps the costs
  // positive for the search.
  auto landCost = [&](const std::vector<SideOf>& owners) {
    float cost = 1.0f;
    for (const SideOf& o : owners) {
      if (IsWater(terrainAt(o))) return std::numeric_limits<float>::max();
      cost +=
          4.0f * std::max(0.0f, Height(o.cell.c, o.cell.r)) + 0.6f * Random(o.cell.c, o.cell.r, 51);
    }
    return cost;
  };
  auto atSea = [&](Corner k) {
    for (const auto& [to, owners] : g.links.at(k))
      for (const SideOf& o : owners)
        if (IsWater(terrainAt(o))) return true;
    return false;
  };
  auto river = RiverPath(g, CornerOf({12, 5}, 4), landCost, atSea);
  LayRiver(m, river, 0);

  // A stream from the northern hills joins it.
  std::map<Corner, bool> onRiver;
  for (const auto& owners : river) {
    // One cell is enough, because its neighbour would compute the same two corner points.
    const SideOf& o = owners.front();
    onRiver[CornerOf(o.cell, o.side - 1)] = true;
    onRiver[CornerOf(o.cell, o.side)] = true;
  }
  auto stream =
      RiverPath(g, CornerOf({18, 4}, 3), landCost, [&](Corner k) { return onRiver.count(k) > 0; });
  LayRiver(m, stream, 8);

  // The city stands at the river mouth, on the land side of its last reach.
  CellPos city{4, 7};
  // The path is stored goal first, so its front is the reach by the sea. Without a river the
  // default place stands.
  if (!river.empty())
    for (const SideOf& o : river.front())
      if (!IsWater(terrainAt(o))) city = o.cell;
  const CellPos townNorth{7, 3}, townSouth{12, 13}, townEast{21, 9}, oasis{27, 18}, castle{10, 7};
  Settle(m, city, kCity);
  Settle(m, townNorth, kTown);
  Settle(m, townSouth, kTown);
  Settle(m, townEast, kTown);
  Settle(m, oasis, kTown);
  Settle(m, castle, kCastle);

  // Main roads (Road1) join the city, the towns and the castle; tracks
  // (Road2) lead into the desert and up to the tundra.
  LayRoad(m, city, townNorth, 0);
  LayRoad(m, townNorth, castle, 0);
  LayRoad(m, city, townSouth, 0);
  LayRoad(m, townSouth, townEast, 0);
  LayRoad(m, townEast, castle, 0);
  LayRoad(m, townEast, oasis, 8);
  LayRoad(m, townEast, CellPos{22, 1}, 8);
  return m;
}
