/*
 * Narrows the marked blocks of a page down to those that really changed and turns them into
 * rectangles for the display. TakeChanges compares marked blocks with the copy of the last
 * picture, brings that copy up to date and returns the differing blocks, which DamageRects then
 * joins. A mark only says that a block may differ, but a change without a mark goes unnoticed. No
 * state is kept here: the caller clears a page's marks after TakeChanges and adds the result to
 * the other page's marks.
 */
#include "platform/kit_damage.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr size_t kMaxRects = 48;

// 600 is 37 x 16 + 8, so the last block row, 37, has only 8 lines. Taking 16 there would run past
// the end of the page.
int BlockRowsHigh(int r) { return std::min(Damage::kBlock, kScreenH - r * Damage::kBlock); }

// Goes through memcpy because a plain 64-bit read through a byte pointer would break the
// language's aliasing and alignment rules.
uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Blocks are 16 pixels wide; the last column of the screen is too (800 = 50 x 16).
static_assert(kScreenW % Damage::kBlock == 0, "whole blocks across");

bool BlockDiffers(const uint8_t* a, const uint8_t* b, int rows) {
  uint64_t diff = 0;
  for (int i = 0; i < rows; ++i, a += kScreenW, b += kScreenW)
    diff |= (Load64(a) ^ Load64(b)) | (Load64(a + 8) ^ Load64(b + 8));
  return diff != 0;
}

void CopyBlockRun(const uint8_t* from, uint8_t* to, int r, int c0, int c1) {
  const size_t at = static_cast<size_t>(r) * Damage::kBlock * kScreenW +
                    static_cast<size_t>(c0) * Damage::kBlock;
  const size_t n = static_cast<size_t>(c1 - c0) * Damage::kBlock;
  for (int i = 0; i < BlockRowsHigh(r); ++i) {
    const size_t row = at + static_cast<size_t>(i) * kScreenW;
    std::memcpy(to + row, from + row, n);
  }
}

// Calls run(c0, c1) for each run of set bits, c1 exclusive.
// Rows hold at most 50 bits, so a run never reaches the word's top bit.
template <typename Run>
void ForEachRun(uint64_t bits, Run run) {
  // For bits 0110 the run starts at 1, two ones follow, so end is 3. Clearing everything below bit
  // 3 then leaves the next run lowest.
  while (bits != 0) {
    const int start = std::countr_zero(bits);
    const int end = start + std::countr_one(bits >> start);
    run(start, end);
    bits &= ~((uint64_t{1} << end) - 1);
  }
}

}  // namespace

void MarkAll(Damage& d) {
  for (uint64_t& row : d.rows) row = (uint64_t{1} << Damage::kCols) - 1;
}

void ClearDamage(Damage& d) {
  for (uint64_t& row : d.rows) row = 0;
}

bool IsEmpty(const Damage& d) {
  uint64_t any = 0;
  for (uint64_t row : d.rows) any |= row;
  return any == 0;
}

void AddDamage(Damage& into, const Damage& from) {
  for (int r = 0; r < Damage::kRows; ++r) into.rows[r] |= from.rows[r];
}

std::vector<PageRect> DamageRects(const Damage& d) {
  struct Open {
    int c0, c1, r0, r1;  // blocks, c1 and r1 exclusive
  };
  std::vector<Open> open;
  for (int r = 0; r < Damage::kRows; ++r) {
    ForEachRun(d.rows[r], [&](int c0, int c1) {
      // Only a rectangle that ended at the row above, with the same columns, grows. Columns 2 to 4
      // marked in rows 3 and 4 give x 32, y 48, 48 wide and 32 high.
      for (Open& o : open) {
        if (o.r1 == r && o.c0 == c0 && o.c1 == c1) {
          o.r1 = r + 1;
          return;
        }
      }
      open.push_back({c0, c1, r, r + 1});
    });
  }
  std::vector<PageRect> rects;
  auto toPixels = [](const Open& o) {
    PageRect p;
    p.x = o.c0 * Damage::kBlock;
    p.y = o.r0 * Damage::kBlock;
    p.w = std::min(o.c1 * Damage::kBlock, kScreenW) - p.x;
    p.h = std::min(o.r1 * Damage::kBlock, kScreenH) - p.y;
    return p;
  };
  if (open.size() > kMaxRects) {
    // Past a few dozen pieces one rectangle costs less to send than many.
    Open box = open.front();
    for (const Open& o : open) {
      box.c0 = std::min(box.c0, o.c0);
      box.c1 = std::max(box.c1, o.c1);
      box.r0 = std::min(box.r0, o.r0);
      box.r1 = std::max(box.r1, o.r1);
    }
    rects.push_back(toPixels(box));
    return rects;
  }
  for (const Open& o : open) rects.push_back(toPixels(o));
  return rects;
}

Damage TakeChanges(const Damage& d, const uint8_t* page, uint8_t* copy) {
  Damage changed;
  for (int r = 0; r < Damage::kRows; ++r) {
    if (d.rows[r] == 0) continue;
    const size_t rowAt = static_cast<size_t>(r) * Damage::kBlock * kScreenW;
    uint64_t bits = 0;
    ForEachRun(d.rows[r], [&](int c0, int c1) {
      for (int c = c0; c < c1; ++c) {
        const size_t at = rowAt + static_cast<size_t>(c) * Damage::kBlock;
        // A block drawn again with the same pixels drops out here, so it is neither copied nor
        // sent to the display.
        if (BlockDiffers(page + at, copy + at, BlockRowsHigh(r))) bits |= uint64_t{1} << c;
      }
    });
    ForEachRun(bits, [&](int c0, int c1) { CopyBlockRun(page, copy, r, c0, c1); });
    changed.rows[r] = bits;
  }
  return changed;
}

void CopyMarked(const Damage& d, const uint8_t* from, uint8_t* to) {
  for (int r = 0; r < Damage::kRows; ++r)
    ForEachRun(d.rows[r], [&](int c0, int c1) { CopyBlockRun(from, to, r, c0, c1); });
}
