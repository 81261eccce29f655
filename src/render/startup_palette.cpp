#include "render/startup_palette.h"

#include <cstdint>

#include "platform/kit.h"

namespace {

struct Entry {
  int index, red, green, blue;
};

// The interface colours, programmed in this order.
constexpr Entry kInterface[] = {
    {0, 0, 0, 0},     {4, 63, 63, 63},  {3, 63, 0, 0},    {6, 0, 40, 63},  {7, 0, 0, 63},
    {8, 0, 10, 43},   {2, 0, 45, 0},    {5, 0, 53, 0},    {1, 0, 63, 0},   {11, 22, 22, 22},
    {10, 40, 40, 40}, {9, 50, 50, 50},  {12, 63, 63, 0},  {13, 43, 23, 0}, {14, 30, 15, 0},
};

// Overlay defaults in the order of the overlay editor's rows: dots, numbers,
// outlines, Road1, Road2, River1, River2.
constexpr Entry kOverlay[] = {
    {202, 63, 63, 63}, {201, 63, 63, 63}, {200, 63, 0, 0}, {203, 0, 0, 0},
    {204, 43, 23, 0},  {206, 0, 0, 63},   {205, 63, 63, 0},
};

}  // namespace

void StartupColours(uint8_t out[256][3]) {
  for (int i = 0; i < 256; ++i) out[i][0] = out[i][1] = out[i][2] = 0;
  auto put = [out](const Entry& e) {
    out[e.index][0] = static_cast<uint8_t>(e.red);
    out[e.index][1] = static_cast<uint8_t>(e.green);
    out[e.index][2] = static_cast<uint8_t>(e.blue);
  };
  for (const Entry& e : kInterface) put(e);
  for (const Entry& e : kOverlay) put(e);
}

void SetStartupPalette() {
  for (const Entry& e : kInterface) SetPaletteEntry(e.index, e.red, e.green, e.blue);
  for (const Entry& e : kOverlay) SetPaletteEntry(e.index, e.red, e.green, e.blue);
}
