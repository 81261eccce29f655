// Procedural terrain tiles for the example map: 50 x 50 pixels, palette indices.
#pragma once

#include <array>
#include <cstdint>

constexpr int kArtSize = 50;

// Tile numbers of the example map, in the order of its tile sheet.
enum Terrain {
  kGrass = 1, kPlains, kForest, kJungle, kHills, kMountains, kVolcano, kOcean,
  kShallows, kSwamp, kDesert, kTundra, kFarmland, kTown, kCity, kCastle,
  kTerrainCount = kCastle
};

struct TileArt {
  std::array<std::array<uint8_t, kArtSize>, kArtSize> px{};   // [y][x]
};

// Palette entries the art uses: ten shades a ramp, dark to light, from entry 16.
constexpr int kRampBase = 16, kRampShades = 10;
enum Ramp {
  kRampOcean, kRampShallow, kRampGrass, kRampPlains, kRampForest, kRampJungle,
  kRampEarth, kRampRock, kRampSand, kRampSwamp, kRampSnow, kRampField, kRampRoof,
  kRampWood, kRampLava, kRampAsh, kRampCount
};

// The 6-bit red, green and blue of both ends of every ramp.
void RampEnds(int ramp, int dark[3], int light[3]);

TileArt DrawTerrain(int terrain);
