#pragma once

// Fixed interface colours in entries 0..14 and the default overlay colours in 200..206.
void SetStartupPalette();
