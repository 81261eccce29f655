// The 8 x 16 font DrawText uses: for each character code 0..255 (Latin-1),
// 16 rows of 8 pixels, the leftmost pixel in the top bit. Generated at build
// time from a console font of the system (see platform.cmake).
#pragma once

#include <cstdint>

extern const uint8_t kFontGlyphs[256][16];
