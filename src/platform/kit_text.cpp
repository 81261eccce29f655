// Text in 8 x 16 character cells.
#include "platform/kit_font.h"
#include "platform/kit_pixels.h"

void DrawText(int x, int y, const std::string& text, int fg, int bg) {
  Kit& k = TheKit();
  if (fg < 0 && bg < 0) return;
  uint8_t fore = static_cast<uint8_t>(fg & 0xFF), back = static_cast<uint8_t>(bg & 0xFF);
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = kFontGlyphs[static_cast<unsigned char>(text[i])];
    int64_t cellX = static_cast<int64_t>(x) + 8 * static_cast<int64_t>(i);
    if (cellX >= k.clipX2) break;
    if (cellX + 8 <= k.clipX1) continue;
    for (int row = 0; row < 16; ++row) {
      int py = y + row;
      if (py < k.clipY1 || py >= k.clipY2) continue;
      for (int col = 0; col < 8; ++col) {
        int px = static_cast<int>(cellX) + col;
        if (px < k.clipX1 || px >= k.clipX2) continue;
        bool on = (glyph[row] >> (7 - col)) & 1;
        if (on && fg >= 0) PutPixel(k, px, py, fore);
        if (!on && bg >= 0) PutPixel(k, px, py, back);
      }
    }
  }
}
