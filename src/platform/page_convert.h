// Turning parts of a page of palette indices into 32-bit window pixels.
#pragma once

#include <cstdint>

#include "platform/kit_damage.h"

// 6-bit colour register value (0..63) to 8 bits, 63 -> 255.
constexpr uint8_t Expand6To8(uint8_t v) {
  return static_cast<uint8_t>(((v & 63) << 2) | ((v & 63) >> 4));
}

// The 256 palette entries as opaque 0xAARRGGBB pixels.
void ArgbLookup(const uint8_t palette[256][3], uint32_t lookup[256]);

// Converts one rectangle of a page (kScreenW indices a row) through lookup
// into out, which holds the whole screen at outPitch pixels a row.
void ConvertRect(const uint8_t* page, const uint32_t lookup[256], const PageRect& r,
                 uint32_t* out, int outPitch);

// page: kScreenW * kScreenH indices; out: as many 0xAARRGGBB pixels, opaque.
void PageToArgb(const uint8_t* page, const uint8_t palette[256][3], uint32_t* out);
