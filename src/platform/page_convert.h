// Turning a page of palette indices into 32-bit pixels for the window.
#pragma once

#include <cstdint>

// 6-bit colour register value (0..63) to 8 bits, 63 -> 255.
constexpr uint8_t Expand6To8(uint8_t v) {
  return static_cast<uint8_t>(((v & 63) << 2) | ((v & 63) >> 4));
}

// page: kScreenW * kScreenH indices; out: as many 0xAARRGGBB pixels, opaque.
void PageToArgb(const uint8_t* page, const uint8_t palette[256][3], uint32_t* out);
