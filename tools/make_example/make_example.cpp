// make-example [FOLDER]: writes the example map maptiles.bin, maptiles.bmp and
// maptiles.pal into FOLDER (default: the current folder), with the program's
// own file writers on a headless kit.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "model/state.h"
#include "example_map.h"
#include "platform/safe_files.h"
#include "files/map_data.h"
#include "model/map_format.h"
#include "files/tile_sheet.h"
#include "platform/backend_headless.h"
#include "platform/kit.h"
#include "terrain_art.h"
#include "render/startup_palette.h"
#include "model/tile_store.h"
#include "render/tile_pictures.h"

namespace {

void SetExamplePalette() {
  SetStartupPalette();  // the interface colours stay as the program sets them
  for (int ramp = 0; ramp < kRampCount; ++ramp) {
    int dark[3], light[3];
    RampEnds(ramp, dark, light);
    for (int i = 0; i < kRampShades; ++i) {
      int v[3];
      for (int k = 0; k < 3; ++k) v[k] = dark[k] + (light[k] - dark[k]) * i / (kRampShades - 1);
      SetPaletteEntry(kRampBase + ramp * kRampShades + i, v[0], v[1], v[2]);
    }
  }
  SetPaletteEntry(200, 14, 20, 10);  // hex outlines: dark, so the art shows
  SetPaletteEntry(201, 60, 60, 52);  // hex numbers
  SetPaletteEntry(202, 63, 63, 63);  // centre dots
  SetPaletteEntry(203, 26, 14, 4);   // Road1: main roads
  SetPaletteEntry(204, 48, 36, 20);  // Road2: tracks
  SetPaletteEntry(205, 24, 44, 63);  // River2: streams
  SetPaletteEntry(206, 4, 18, 54);   // River1: rivers
}

void StoreTiles(State& s) {
  BlankTilePictures(s, s.TileCount);
  for (int k = 1; k <= s.TileCount; ++k) {
    TileArt art = DrawTerrain(k);
    for (int y = 0; y < kArtSize; ++y)
      for (int x = 0; x < kArtSize; ++x)
        SetPixel(x, y, art.px[static_cast<size_t>(y)][static_cast<size_t>(x)]);
    s.Tiles[static_cast<size_t>(k)] = CaptureTile(0, 0, kArtSize - 1, kArtSize - 1);
  }
}

void SetUpMap(State& s, const ExampleMap& m) {
  s.CellW = s.CellH = kArtSize;
  s.TileCount = kTerrainCount;
  s.MapGrain = -1;
  s.aHex = 9;                              // near-regular hexes in 50 x 50 cells
  s.CoordParams = {0, 101, 1, 0, 0, 100};  // 0101 in the top-left, column first
  s.ShowNumbers = 0;                       // the art reads better without labels
  s.ShowDots = 0;
  s.ShowHexsides = -1;
  ResizeMapLayers(s, m.columns, m.rows);
  for (int r = 0; r < m.rows; ++r)
    for (int c = 0; c < m.columns; ++c) {
      size_t i = static_cast<size_t>(r * m.columns + c);
      s.MapTerrain.At(c, r) = m.terrain[i];
      s.MapRoads.At(c, r) = m.roads[i];
      s.MapRivers.At(c, r) = m.rivers[i];
    }
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "make-example: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) return Fail("usage: make-example [FOLDER]");
  if (argc == 2 && chdir(argv[1]) != 0) return Fail(std::string("cannot enter ") + argv[1]);

  HeadlessBackend headless;
  headless.SetExhaustedHandler([] {});  // no input is ever read
  KitStart(&headless, false);
  if (!SetVideoMode(8)) return Fail("no screen");

  State s;
  s.ScreenXms = XmsAlloc(480000);
  s.TilesFileName = "maptiles";
  SetUpMap(s, MakeExampleMap());
  SetExamplePalette();
  StoreTiles(s);

  std::string error;
  if (!SaveTileSheet(s, s.TileCount, &error)) return Fail(error);
  if (!SavePaletteText("maptiles.pal", &error)) return Fail(error);
  if (!WriteFileSafely("maptiles.bin", EncodeMapData(s), &error)) return Fail(error);
  KitStop();
  std::printf("make-example: wrote maptiles.bin, maptiles.bmp and maptiles.pal\n");
  return 0;
}
