// Text in 8 x 16 character cells, on a canvas.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/canvas.h"
#include "platform/kit_damage.h"
#include "platform/kit_font.h"

namespace {

// For each glyph row, the eight cells as a word: 0xFF in the byte of a cell
// whose bit is set (bit 7 is the leftmost cell, at the lowest address).
constexpr std::array<uint64_t, 256> MakeRowMasks() {
  std::array<uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    uint64_t m = 0;
    for (int col = 0; col < 8; ++col) {
      if ((bits >> (7 - col)) & 1) {
        const int byte = std::endian::native == std::endian::little ? col : 7 - col;
        m |= uint64_t{0xFF} << (8 * byte);
      }
    }
    masks[static_cast<size_t>(bits)] = m;
  }
  return masks;
}
constexpr std::array<uint64_t, 256> kRowMasks = MakeRowMasks();

constexpr uint64_t Spread(uint8_t colour) { return colour * 0x0101010101010101ull; }

// A cell that lies wholly inside the clip: each row is one word, merged
// with what is there through its mask, without a test per cell. True when
// the cell changed.
bool DrawGlyphRows(Canvas& k, int x, int y, const uint8_t* glyph, int fg, int bg) {
  const uint64_t fore = Spread(static_cast<uint8_t>(fg)), back = Spread(static_cast<uint8_t>(bg));
  // keep: the cells that stay as they are; put: what goes into the others.
  const uint64_t keepOn = fg < 0 ? ~0ull : 0, keepOff = bg < 0 ? ~0ull : 0;
  uint8_t* p = k.Row(y) + x;
  const int stride = k.width;
  uint64_t changed = 0;
  for (int row = 0; row < 16; ++row, p += stride) {
    const uint64_t on = kRowMasks[glyph[row]];
    const uint64_t keep = (on & keepOn) | (~on & keepOff);
    const uint64_t put = (on & fore) | (~on & back);
    uint64_t was;
    std::memcpy(&was, p, 8);
    const uint64_t cells = (was & keep) | (put & ~keep);
    changed |= was ^ cells;
    std::memcpy(p, &cells, 8);
  }
  return changed != 0;
}

// A cell the clip cuts: cell by cell. True when the cell changed.
bool DrawGlyphClipped(Canvas& k, int cellX, int y, const uint8_t* glyph, int fg, int bg) {
  bool changed = false;
  for (int row = 0; row < 16; ++row) {
    const int py = y + row;
    if (py < k.clipY1 || py >= k.clipY2) continue;
    uint8_t* line = k.Row(py);
    for (int col = 0; col < 8; ++col) {
      const int px = cellX + col;
      if (px < k.clipX1 || px >= k.clipX2) continue;
      const bool on = (glyph[row] >> (7 - col)) & 1;
      const int colour = on ? fg : bg;
      if (colour < 0) continue;
      changed |= line[px] != colour;
      line[px] = static_cast<uint8_t>(colour);
    }
  }
  return changed;
}

}  // namespace

void DrawText(Canvas& k, int x, int y, const std::string& text, int fg, int bg) {
  if (fg < 0 && bg < 0) return;
  if (fg >= 0) fg &= 0xFF;
  if (bg >= 0) bg &= 0xFF;
  const int64_t x0 = x, x1 = static_cast<int64_t>(x) + 8 * static_cast<int64_t>(text.size());
  const int64_t left = std::max<int64_t>(x0, k.clipX1), right = std::min<int64_t>(x1, k.clipX2);
  const int top = std::max(y, k.clipY1), bottom = static_cast<int>(std::min<int64_t>(int64_t{y} + 16, k.clipY2));
  if (left >= right || top >= bottom) return;
  const bool rowsInside = y >= k.clipY1 && y + 16 <= k.clipY2;
  // Only the cells that changed are marked: the status panel, written again
  // at every poll, then costs the present nothing.
  int64_t changedLeft = right, changedRight = left;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = kFontGlyphs[static_cast<unsigned char>(text[i])];
    const int64_t cellX = x0 + 8 * static_cast<int64_t>(i);
    if (cellX >= k.clipX2) break;
    if (cellX + 8 <= k.clipX1) continue;
    const bool changed = rowsInside && cellX >= k.clipX1 && cellX + 8 <= k.clipX2
                             ? DrawGlyphRows(k, static_cast<int>(cellX), y, glyph, fg, bg)
                             : DrawGlyphClipped(k, static_cast<int>(cellX), y, glyph, fg, bg);
    if (!changed) continue;
    changedLeft = std::min(changedLeft, std::max<int64_t>(cellX, left));
    changedRight = std::max(changedRight, std::min<int64_t>(cellX + 8, right));
  }
  if (changedLeft < changedRight && k.damage) {
    MarkRect(*k.damage, static_cast<int>(changedLeft), top,
             static_cast<int>(changedRight - changedLeft), bottom - top);
  }
}
