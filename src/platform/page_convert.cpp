#include "platform/page_convert.h"

#include "platform/kit.h"

void PageToArgb(const uint8_t* page, const uint8_t palette[256][3], uint32_t* out) {
  uint32_t lookup[256];
  for (int i = 0; i < 256; ++i) {
    lookup[i] = 0xFF000000u | (uint32_t{Expand6To8(palette[i][0])} << 16) |
                (uint32_t{Expand6To8(palette[i][1])} << 8) | Expand6To8(palette[i][2]);
  }
  const int count = kScreenW * kScreenH;
  for (int i = 0; i < count; ++i) out[i] = lookup[page[i]];
}
