/*
 * Paints one square tile picture for each terrain, pixel by pixel, as palette indices.
 * DrawTerrain() picks the painter, which typically fills the tile with noisy ground and then draws
 * shapes over it, so later calls cover earlier ones. Colours go through Shade(), which turns a
 * brightness into a step of one colour ramp; RampEnds() gives out the end colours of the same
 * ramps, and the palette must be filled from them for the pictures to look right. Randomness comes
 * from hashing positions and seeds, so no state is kept between calls.
 */
#include "terrain_art.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int N = kArtSize;

// Looked up by ramp number, so the rows must stay in the order of the ramp constants. Each row
// holds the dark end, then the light end, with components in 0..63.
const int kEnds[kRampCount][2][3] = {
    {{2, 6, 20}, {14, 28, 50}},    // ocean
    {{8, 26, 38}, {34, 54, 60}},   // shallow water
    {{6, 22, 5}, {30, 50, 16}},    // grass
    {{26, 30, 10}, {54, 56, 30}},  // plains
    {{1, 10, 3}, {18, 40, 12}},    // forest
    {{0, 14, 6}, {22, 58, 12}},    // jungle
    {{14, 10, 5}, {48, 40, 24}},   // earth
    {{12, 12, 14}, {54, 54, 56}},  // rock
    {{36, 27, 12}, {63, 56, 36}},  // sand
    {{8, 12, 7}, {34, 40, 22}},    // swamp
    {{34, 40, 46}, {63, 63, 63}},  // snow
    {{34, 24, 4}, {62, 54, 22}},   // field
    {{22, 3, 3}, {60, 24, 14}},    // roof
    {{12, 7, 3}, {42, 30, 16}},    // wood
    {{34, 4, 0}, {63, 58, 16}},    // lava
    {{4, 4, 5}, {26, 24, 24}},     // ash
};

uint8_t Shade(int ramp, float t) {
  // A brightness of 1 would land one step past the ramp, and added noise can go further. The clamp
  // keeps such values on the end shades instead of running into the next ramp.
  int i = static_cast<int>(std::floor(t * kRampShades));
  return static_cast<uint8_t>(kRampBase + ramp * kRampShades + std::clamp(i, 0, kRampShades - 1));
}

// Deterministic pseudo-random numbers, so the example is the same every build.
uint32_t Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  // Random() uses only the low 16 bits, so the high bits are folded down into them.
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
float Random(int x, int y, int seed) {
  return static_cast<float>(Hash(x, y, seed) & 0xFFFF) / 65536.0f;
}

// Value noise that repeats every `period` lattice points, so tiles join
// without seams when the same tile stands side by side.
float Noise(float x, float y, int period, int seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int ix, int iy) {
    // The remainder of a negative number is negative in C++, hence the second step: with period 5,
    // -1 becomes 4, and 5 becomes 0.
    return Random(((ix % period) + period) % period, ((iy % period) + period) % period, seed);
  };
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Three octaves over the tile, in 0..1.
float Fbm(int x, int y, int seed) {
  float v = 0, sum = 0, amp = 1;
  // Each octave has as many lattice cells across the tile as its period, so the right edge meets
  // the left one. The weights 1, 0.5 and 0.25 are divided out at the end, and adding `cells` to
  // the seed gives each octave its own lattice.
  for (int cells : {5, 10, 25}) {
    float scale = static_cast<float>(cells) / N;
    v += amp *
         Noise(static_cast<float>(x) * scale, static_cast<float>(y) * scale, cells, seed + cells);
    sum += amp;
    amp *= 0.5f;
  }
  return v / sum;
}

struct Canvas {
  TileArt art;
  void Set(int x, int y, uint8_t c) {
    // Drops pixels outside the tile, so shapes may hang over the edges and callers need no checks
    // of their own.
    if (x >= 0 && y >= 0 && x < N && y < N)
      art.px[static_cast<size_t>(y)][static_cast<size_t>(x)] = c;
  }
  // Noisy ground in one ramp, t from lo to hi.
  void Ground(int ramp, float lo, float hi, int seed) {
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) Set(x, y, Shade(ramp, lo + (hi - lo) * Fbm(x, y, seed)));
  }
  // A ball lit from the upper left.
  void Ball(float cx, float cy, float r, int ramp, float lo, float hi) {
    // One pixel of margin makes up for the cut-off fractions; the distance test below removes what
    // lies outside.
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
      for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
        float dx = (static_cast<float>(x) - cx) / r, dy = (static_cast<float>(y) - cy) / r;
        float d = dx * dx + dy * dy;
        if (d > 1) continue;
        // The centre gets 0.55. The upper left rim comes to about 0.75, while the lower right one
        // falls below 0 and is clamped to the darkest shade.
        float light = 0.55f - 0.45f * (dx + dy) * 0.7f - 0.25f * d;
        Set(x, y, Shade(ramp, lo + (hi - lo) * std::clamp(light, 0.0f, 1.0f)));
      }
  }
  // Both corners belong to the rectangle, so a width of w pixels needs x2 = x1 + w - 1.
  void Rect(int x1, int y1, int x2, int y2, uint8_t c) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) Set(x, y, c);
  }
  void Line(int x1, int y1, int x2, int y2, uint8_t c) {
    // Steps along the longer axis, so the line has no gaps. A single point has no steps, and t is
    // then 0 to avoid dividing by zero.
    int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= steps; ++i) {
      float t = steps ? static_cast<float>(i) / static_cast<float>(steps) : 0;
      Set(static_cast<int>(std::lround(x1 + (x2 - x1) * t)),
          static_cast<int>(std::lround(y1 + (y2 - y1) * t)), c);
    }
  }
  // A peak: the left face lit, the right face in shadow, snow above snowLine.
  void Peak(int cx, int top, int half, int base, int ramp, float snowLine) {
    for (int y = top; y <= base; ++y) {
      // Runs from 0 at the top to 1 at the base, so base must lie below top.
      float f = static_cast<float>(y - top) / static_cast<float>(base - top);
      int w = static_cast<int>(static_cast<float>(half) * f);
      for (int x = cx - w; x <= cx + w; ++x) {
        float n = Random(x, y, 77) * 0.15f;
        // The noise lowers the snow edge by up to 0.075 of the height and so makes it ragged. With
        // top 6, base 40 and a snowLine of 0.28, rows 6 to 15 are all snow and flecks can reach
        // row 18.
        bool snow = f < snowLine + n * 0.5f;
        float t = x <= cx ? 0.75f - 0.3f * f + n : 0.3f - 0.15f * f + n;
        Set(x, y, snow ? Shade(kRampSnow, x <= cx ? 0.9f : 0.45f) : Shade(ramp, t));
      }
    }
  }
};

// Small marks scattered over the tile at fixed pseudo-random places.
template <typename F>
void Scatter(int count, int seed, F mark) {
  // The places depend on the seed and the index alone, so raising the count adds marks without
  // moving the earlier ones. The index is passed on so that marks can vary in size.
  for (int i = 0; i < count; ++i)
    mark(static_cast<int>(Random(i, 1, seed) * N), static_cast<int>(Random(i, 2, seed) * N), i);
}

void Tufts(Canvas& c, int count, int seed, int ramp) {
  Scatter(count, seed, [&](int x, int y, int) {
    // Dark foot, two side blades and a bright tip, which stands out from the ground.
    c.Set(x, y, Shade(ramp, 0.05f));
    c.Set(x - 1, y - 1, Shade(ramp, 0.2f));
    c.Set(x + 1, y - 1, Shade(ramp, 0.2f));
    c.Set(x, y - 2, Shade(ramp, 0.95f));
  });
}

TileArt Grass() {
  Canvas c;
  c.Ground(kRampGrass, 0.35f, 0.8f, 11);
  Tufts(c, 28, 12, kRampGrass);
  return c.art;
}

TileArt Plains() {
  Canvas c;
  c.Ground(kRampPlains, 0.35f, 0.85f, 21);
  // Strokes of 4 to 6 pixels, by index.
  Scatter(22, 22,
          [&](int x, int y, int i) { c.Line(x, y, x + 3 + i % 3, y, Shade(kRampPlains, 0.15f)); });
  Scatter(10, 23, [&](int x, int y, int) { c.Set(x, y, Shade(kRampGrass, 0.6f)); });
  return c.art;
}

TileArt Forest() {
  Canvas c;
  c.Ground(kRampGrass, 0.1f, 0.4f, 31);
  // Centre column, centre row and radius, listed from top to bottom so that nearer trees overlap
  // the ones behind.
  const int trees[][3] = {{9, 10, 8},  {27, 8, 9}, {42, 12, 8}, {16, 26, 9},
                          {35, 27, 9}, {8, 41, 8}, {25, 42, 9}, {43, 40, 8}};
  for (const auto& t : trees) {
    // The trunk goes first, so the crown hides its upper part and only the foot shows.
    c.Rect(t[0] - 1, t[1] + t[2] - 2, t[0], t[1] + t[2] + 2, Shade(kRampWood, 0.2f));
    c.Ball(static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2]),
           kRampForest, 0.1f, 1.0f);
  }
  return c.art;
}

TileArt Jungle() {
  Canvas c;
  c.Ground(kRampJungle, 0.05f, 0.35f, 41);
  Scatter(26, 42, [&](int x, int y, int i) {
    c.Ball(static_cast<float>(x), static_cast<float>(y), 4.0f + static_cast<float>(i % 3),
           kRampJungle, 0.2f, 1.0f);
  });
  // Palm fronds over the canopy.
  Scatter(6, 43, [&](int x, int y, int) {
    // Whole-number division bends the frond: d * d / 4 is 0 in the middle, 1 at two pixels out and
    // 4 at the tips.
    for (int d = -4; d <= 4; ++d) {
      c.Set(x + d, y - 4 + d * d / 4, Shade(kRampJungle, 0.95f));
      c.Set(x + d, y - 3 + d * d / 4, Shade(kRampJungle, 0.5f));
    }
  });
  return c.art;
}

TileArt Hills() {
  Canvas c;
  c.Ground(kRampGrass, 0.3f, 0.65f, 51);
  // Centre column, foot row and height; each mound is half an ellipse, twice as wide to each side
  // as it is high.
  const int mounds[][3] = {{14, 24, 13}, {36, 20, 12}, {26, 42, 12}};
  for (const auto& m : mounds) {
    for (int y = m[1] - m[2]; y <= m[1]; ++y)
      for (int x = m[0] - 2 * m[2]; x <= m[0] + 2 * m[2]; ++x) {
        float dx = static_cast<float>(x - m[0]) / (2.0f * static_cast<float>(m[2]));
        float dy = static_cast<float>(m[1] - y) / static_cast<float>(m[2]);
        if (dx * dx + dy * dy > 1) continue;
        // Brightest on the left and towards the top, in keeping with the light on the other
        // shapes.
        float t = 0.55f - 0.45f * dx + 0.2f * dy + 0.1f * Random(x, y, 52);
        c.Set(x, y, Shade(kRampEarth, t));
      }
    c.Line(m[0] - 2 * m[2] + 2, m[1], m[0] + 2 * m[2] - 2, m[1], Shade(kRampGrass, 0.1f));
  }
  return c.art;
}

TileArt Mountains() {
  Canvas c;
  c.Ground(kRampEarth, 0.15f, 0.45f, 61);
  // The peak at the back comes first; the second has a lower base and covers part of it.
  c.Peak(33, 6, 17, 40, kRampRock, 0.28f);
  c.Peak(16, 12, 16, 46, kRampRock, 0.22f);
  return c.art;
}

TileArt Volcano() {
  Canvas c;
  c.Ground(kRampAsh, 0.2f, 0.5f, 71);
  // Painted in order: cone, crater over its tip, lava over the slopes, and smoke last.
  c.Peak(25, 14, 23, 48, kRampAsh, 0.0f);
  c.Rect(20, 13, 30, 15, Shade(kRampLava, 0.95f));
  c.Rect(22, 12, 28, 12, Shade(kRampLava, 0.6f));
  // Lava running down the slopes.
  const int flows[][2] = {{21, -1}, {25, 0}, {29, 1}};
  for (const auto& f : flows) {
    int x = f[0];
    for (int y = 15; y < 46; ++y) {
      // In about a third of the rows the stream shifts by one pixel. The outer two keep to their
      // own side, about 11 columns over the 31 rows, while the middle one, with drift 0, wavers
      // either way.
      if (Random(y, f[0], 72) < 0.35f) x += f[1] != 0 ? f[1] : (Random(y, 3, 73) < 0.5f ? -1 : 1);
      // Cools on the way down, from 0.9 at the crater to about 0.23 in the last row.
      c.Set(x, y, Shade(kRampLava, 0.9f - static_cast<float>(y - 15) / 45.0f));
      c.Set(x + 1, y, Shade(kRampLava, 0.5f));
    }
  }
  // Smoke above the crater.
  c.Ball(24, 7, 4, kRampRock, 0.45f, 0.9f);
  c.Ball(29, 4, 3.5f, kRampRock, 0.5f, 0.95f);
  c.Ball(20, 3, 3, kRampRock, 0.4f, 0.85f);
  return c.art;
}

void Waves(Canvas& c, int count, int seed, int ramp, float t) {
  Scatter(count, seed, [&](int x, int y, int) {
    // Six pixels with both ends one row lower, which makes a flat arch.
    for (int d = 0; d < 6; ++d) c.Set(x + d, y + (d == 0 || d == 5 ? 1 : 0), Shade(ramp, t));
  });
}

TileArt Ocean() {
  Canvas c;
  c.Ground(kRampOcean, 0.25f, 0.65f, 81);
  Waves(c, 9, 82, kRampOcean, 0.95f);
  return c.art;
}

TileArt Shallows() {
  Canvas c;
  c.Ground(kRampShallow, 0.3f, 0.75f, 91);
  Waves(c, 6, 92, kRampShallow, 0.98f);
  Scatter(14, 93, [&](int x, int y, int) { c.Set(x, y, Shade(kRampSand, 0.7f)); });
  return c.art;
}

TileArt Swamp() {
  Canvas c;
  c.Ground(kRampSwamp, 0.3f, 0.75f, 101);
  // Centre column, centre row, half width and half height of each ellipse.
  const int pools[][4] = {{13, 14, 8, 4}, {35, 22, 9, 5}, {18, 38, 10, 4}, {41, 42, 5, 3}};
  for (const auto& p : pools)
    for (int y = p[1] - p[3]; y <= p[1] + p[3]; ++y)
      for (int x = p[0] - p[2]; x <= p[0] + p[2]; ++x) {
        float dx = static_cast<float>(x - p[0]) / static_cast<float>(p[2]);
        float dy = static_cast<float>(y - p[1]) / static_cast<float>(p[3]);
        // Darker at the far edge, 0.15, and lighter towards the near one, 0.4.
        if (dx * dx + dy * dy <= 1) c.Set(x, y, Shade(kRampShallow, 0.15f + 0.25f * (dy + 1) / 2));
      }
  Scatter(18, 102, [&](int x, int y, int i) {
    int h = 4 + i % 3;
    c.Line(x, y, x, y - h, Shade(kRampSwamp, 0.05f));
    c.Set(x, y - h - 1, Shade(kRampWood, 0.5f));
  });
  return c.art;
}

TileArt Desert() {
  Canvas c;
  // The ripple repeats every 25 rows, the bend every 50 columns and the noise once per tile, so on
  // a 50-pixel tile the dunes join at the edges. A different tile size would need new periods
  // here.
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      // Dune crests: a repeating ripple bent by the noise, lit on one side.
      float phase = static_cast<float>(y) * 2 * 3.14159265f / 25.0f +
                    2.5f * std::sin(static_cast<float>(x) * 2 * 3.14159265f / 50.0f) +
                    1.5f * Fbm(x, y, 111);
      float t = 0.55f + 0.3f * std::sin(phase) + 0.08f * Random(x, y, 112);
      c.Set(x, y, Shade(kRampSand, t));
    }
  return c.art;
}

TileArt Tundra() {
  Canvas c;
  c.Ground(kRampSnow, 0.45f, 1.0f, 121);
  Scatter(8, 122, [&](int x, int y, int) {
    c.Ball(static_cast<float>(x), static_cast<float>(y), 2.0f, kRampRock, 0.3f, 0.8f);
  });
  Scatter(10, 123, [&](int x, int y, int) {
    c.Set(x, y, Shade(kRampForest, 0.3f));
    c.Set(x + 1, y - 1, Shade(kRampForest, 0.4f));
    c.Set(x - 1, y - 1, Shade(kRampForest, 0.2f));
  });
  return c.art;
}

TileArt Farmland() {
  Canvas c;
  // Four fields: wheat, green crop, ploughed earth, ripe wheat; hedges between.
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      // Column 22 and row 27 divide the fields, and the hedges are drawn over them afterwards. In
      // the last field, adding 50 keeps x - y positive, since a negative remainder would break the
      // stripes.
      bool left = x < 22, top = y < 27;
      float n = 0.1f * Random(x, y, 131);
      uint8_t colour;
      if (left && top)
        colour = Shade(kRampField, (y % 4 < 2 ? 0.75f : 0.55f) + n);
      else if (!left && top)
        colour = Shade(kRampGrass, (x % 4 < 2 ? 0.75f : 0.55f) + n);
      else if (left)
        colour = Shade(kRampEarth, ((x + y) % 5 < 2 ? 0.3f : 0.5f) + n);
      else
        colour = Shade(kRampField, ((x - y + 50) % 6 < 3 ? 0.9f : 0.7f) + n);
      c.Set(x, y, colour);
    }
  for (int i = 0; i < N; ++i) {
    c.Set(22, i, Shade(kRampForest, 0.35f + 0.2f * Random(i, 0, 132)));
    c.Set(i, 27, Shade(kRampForest, 0.35f + 0.2f * Random(i, 1, 132)));
  }
  return c.art;
}

// A house: lit wall, dark side, roof lit on the left.
void House(Canvas& c, int x, int y, int w, int h, int roofRamp) {
  c.Rect(x, y, x + w, y + h, Shade(kRampSand, 0.75f));
  c.Rect(x + w - 1, y, x + w, y + h, Shade(kRampSand, 0.35f));
  // The roof starts one pixel wider than the wall on each side and loses one per row until it
  // closes. For w = 10, half is 6, and the top row is the single pixel at x + 5.
  int half = (w + 2) / 2;
  for (int r = 0; r <= half; ++r) {
    int left = x - 1 + r, right = x + w + 1 - r;
    for (int px = left; px <= right; ++px)
      c.Set(px, y - 1 - r, Shade(roofRamp, px < (x + w / 2) ? 0.8f : 0.4f));
  }
  c.Set(x + 2, y + h - 2, Shade(kRampWood, 0.1f));
  c.Set(x + 2, y + h - 1, Shade(kRampWood, 0.1f));
}

TileArt Town() {
  Canvas c;
  c.Ground(kRampGrass, 0.35f, 0.75f, 141);
  // Every seventh column is one pixel lower, so the road looks uneven.
  for (int i = 10; i < 44; ++i) c.Set(i, 30 + (i % 7 == 0), Shade(kRampEarth, 0.55f));
  House(c, 8, 18, 10, 7, kRampRoof);
  House(c, 27, 14, 12, 8, kRampRoof);
  House(c, 14, 36, 9, 6, kRampRoof);
  House(c, 32, 36, 10, 7, kRampWood);
  return c.art;
}

TileArt City() {
  Canvas c;
  c.Ground(kRampRock, 0.35f, 0.55f, 151);
  // Blocks of houses along a grid of streets.
  for (int by = 0; by < 4; ++by)
    for (int bx = 0; bx < 4; ++bx) {
      // A house of width 7 takes 10 columns with its eaves and 10 rows with its roof, so a spacing
      // of 12 leaves streets two pixels wide.
      int x = 3 + bx * 12, y = 5 + by * 12;
      int ramp = (bx + by) % 3 == 0 ? kRampWood : kRampRoof;
      if (bx == 1 && by == 1) continue;  // the square
      House(c, x, y + 3, 7, 4, ramp);
    }
  // A tower on the square.
  c.Rect(19, 8, 24, 27, Shade(kRampRock, 0.8f));
  c.Rect(23, 8, 24, 27, Shade(kRampRock, 0.45f));
  for (int x = 19; x <= 24; x += 2) c.Set(x, 7, Shade(kRampRock, 0.8f));
  c.Rect(21, 4, 22, 6, Shade(kRampRoof, 0.6f));
  return c.art;
}

TileArt Castle() {
  Canvas c;
  c.Ground(kRampGrass, 0.35f, 0.75f, 161);
  uint8_t lit = Shade(kRampRock, 0.85f), shade = Shade(kRampRock, 0.5f),
          dark = Shade(kRampRock, 0.1f);
  // Built from back to front: wall, towers, keep, gate. The keep must follow the wall's
  // battlements to hide those in its columns.
  c.Rect(10, 24, 39, 42, lit);  // curtain wall
  c.Rect(36, 24, 39, 42, shade);
  for (int x = 10; x <= 39; x += 3) c.Rect(x, 22, x + 1, 23, lit);
  const int towers[][2] = {{6, 16}, {37, 16}};
  for (const auto& t : towers) {
    c.Rect(t[0], t[1], t[0] + 7, 44, lit);
    c.Rect(t[0] + 5, t[1], t[0] + 7, 44, shade);
    // Battlements two pixels wide with a gap of one; the step of 3 fits the tower's 8 columns
    // exactly.
    for (int x = t[0]; x <= t[0] + 7; x += 3) c.Rect(x, t[1] - 2, x + 1, t[1] - 1, lit);
    c.Rect(t[0] + 3, t[1] + 6, t[0] + 4, t[1] + 9, dark);  // window
  }
  c.Rect(19, 12, 30, 24, lit);  // keep
  c.Rect(28, 12, 30, 24, shade);
  for (int x = 19; x <= 30; x += 3) c.Rect(x, 10, x + 1, 11, lit);
  c.Rect(22, 33, 27, 42, dark);  // gate
  c.Rect(23, 32, 26, 32, dark);
  c.Line(24, 10, 24, 2, Shade(kRampWood, 0.2f));  // flag
  c.Rect(25, 2, 29, 5, Shade(kRampRoof, 0.85f));
  return c.art;
}

}  // namespace

void RampEnds(int ramp, int dark[3], int light[3]) {
  // The ramp number indexes the table directly, so it must be in 0..kRampCount - 1.
  for (int i = 0; i < 3; ++i) {
    dark[i] = kEnds[ramp][0][i];
    light[i] = kEnds[ramp][1][i];
  }
}

TileArt DrawTerrain(int terrain) {
  switch (terrain) {
    case kGrass:
      return Grass();
    case kPlains:
      return Plains();
    case kForest:
      return Forest();
    case kJungle:
      return Jungle();
    case kHills:
      return Hills();
    case kMountains:
      return Mountains();
    case kVolcano:
      return Volcano();
    case kOcean:
      return Ocean();
    case kShallows:
      return Shallows();
    case kSwamp:
      return Swamp();
    case kDesert:
      return Desert();
    case kTundra:
      return Tundra();
    case kFarmland:
      return Farmland();
    case kTown:
      return Town();
    case kCity:
      return City();
    default:
      // Takes the castle and also any number without a case of its own, so a newly added terrain
      // shows as a castle until it gets a painter.
      return Castle();
  }
}
