// Text in 8 x 16 character cells.
#include "platform/kit_font.h"
#include "platform/kit_pixels.h"

namespace {

// A cell that lies wholly inside the clip: no per-pixel clip tests.
void DrawGlyphRows(Kit& k, int x, int y, const uint8_t* glyph, bool drawFore, uint8_t fore,
                   bool drawBack, uint8_t back) {
  for (int row = 0; row < 16; ++row) {
    unsigned bits = glyph[row];
    // With no background colour, an empty glyph row has nothing to write; with one, it still has
    // to be filled.
    if (bits == 0 && !drawBack) continue;
    // With both colours all eight pixels get written, so the row goes out as one copy and one
    // damage mark.
    if (drawFore && drawBack) {
      uint8_t cells[8];
      for (int col = 0; col < 8; ++col) cells[col] = ((bits >> (7 - col)) & 1u) ? fore : back;
      // Bit 7 is the leftmost pixel: row bits 0xC0 give fore in columns 0 and 1 and back in the
      // other six.
      CopySpan(k, x, y + row, cells, 8);
      continue;
    }
    for (int col = 0; col < 8; ++col) {
      bool on = (bits >> (7 - col)) & 1u;
      if (on ? drawFore : drawBack) PutPixel(k, x + col, y + row, on ? fore : back);
    }
  }
}

}  // namespace

void DrawText(int x, int y, const std::string& text, int fg, int bg) {
  Kit& k = TheKit();
  // A negative colour means that part is left as it is on the page.
  if (fg < 0 && bg < 0) return;
  uint8_t fore = static_cast<uint8_t>(fg & 0xFF), back = static_cast<uint8_t>(bg & 0xFF);
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = kFontGlyphs[static_cast<unsigned char>(text[i])];
    // 64 bits keep a very long text from overflowing the column.
    int64_t cellX = static_cast<int64_t>(x) + 8 * static_cast<int64_t>(i);
    // Cells only move right, so the first one past the clip ends the text, while one left of it is
    // merely skipped.
    if (cellX >= k.clipX2) break;
    if (cellX + 8 <= k.clipX1) continue;
    bool wholeCell = cellX >= k.clipX1 && cellX + 8 <= k.clipX2 && y >= k.clipY1 &&
                     y + 16 <= k.clipY2;
    if (wholeCell) {
      DrawGlyphRows(k, static_cast<int>(cellX), y, glyph, fg >= 0, fore, bg >= 0, back);
      continue;
    }
    // Cells cut by a clip edge are tested pixel by pixel.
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
