/*
 * Turns palette indices into opaque 32-bit pixels in two stages. ArgbLookup expands the palette
 * once into 256 finished pixels, then ConvertRect swaps each index of a rectangle for its entry,
 * row by row. The lookup is a snapshot, so it must be built again after a palette change.
 */
#include "platform/page_convert.h"

#include "platform/kit.h"

namespace {

// Eight pixels a step: the lookups are independent, so they overlap.
void ConvertRow(const uint8_t* in, const uint32_t lookup[256], uint32_t* out, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    out[i] = lookup[in[i]];
    out[i + 1] = lookup[in[i + 1]];
    out[i + 2] = lookup[in[i + 2]];
    out[i + 3] = lookup[in[i + 3]];
    out[i + 4] = lookup[in[i + 4]];
    out[i + 5] = lookup[in[i + 5]];
    out[i + 6] = lookup[in[i + 6]];
    out[i + 7] = lookup[in[i + 7]];
  }
  // The last n % 8 pixels: a width of 13 takes one step of eight and five here.
  for (; i < n; ++i) out[i] = lookup[in[i]];
}

}  // namespace

void ArgbLookup(const uint8_t palette[256][3], uint32_t lookup[256]) {
  for (int i = 0; i < 256; ++i) {
    // Registers 63, 0, 32 become 0xFFFF0082.
    lookup[i] = 0xFF000000u | (uint32_t{Expand6To8(palette[i][0])} << 16) |
                (uint32_t{Expand6To8(palette[i][1])} << 8) | Expand6To8(palette[i][2]);
  }
}

void ConvertRect(const uint8_t* page, const uint32_t lookup[256], const PageRect& r,
                 uint32_t* out, int outPitch) {
  // The same x and y address both buffers, so r must lie inside the screen.
  for (int y = r.y; y < r.y + r.h; ++y) {
    ConvertRow(page + static_cast<size_t>(y) * kScreenW + r.x, lookup,
               out + static_cast<size_t>(y) * outPitch + r.x, r.w);
  }
}

void PageToArgb(const uint8_t* page, const uint8_t palette[256][3], uint32_t* out) {
  uint32_t lookup[256];
  ArgbLookup(palette, lookup);
  ConvertRect(page, lookup, PageRect{0, 0, kScreenW, kScreenH}, out, kScreenW);
}
