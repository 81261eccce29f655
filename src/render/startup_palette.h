#pragma once

#include <cstdint>

// Fixed interface colours in entries 0..14 and the default overlay colours in 200..206.
void SetStartupPalette();
// Those colours, every other entry black, without the screen.
void StartupColours(uint8_t out[256][3]);
