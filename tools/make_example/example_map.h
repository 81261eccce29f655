// The example map: a coast, mountains with a volcano, a river with a
// tributary, towns, a city and a castle joined by roads. UP-DOWN grain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ExampleMap {
  int columns = 0, rows = 0;
  // Row by row, as the map file stores them.
  std::vector<int16_t> terrain, roads, rivers;
  int16_t& Terrain(int c, int r) { return terrain[static_cast<size_t>(r * columns + c)]; }
  int16_t& Roads(int c, int r) { return roads[static_cast<size_t>(r * columns + c)]; }
  int16_t& Rivers(int c, int r) { return rivers[static_cast<size_t>(r * columns + c)]; }
};

ExampleMap MakeExampleMap();
