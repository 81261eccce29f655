// Which parts of a page may differ from the picture last presented, kept as
// 16 x 16 blocks, one bit each: marking costs a few bit operations whatever
// is drawn, and a present turns the blocks into a few rectangles.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kit.h"

// A rectangle of the screen: top-left corner and size in pixels.
struct PageRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Damage {
  static constexpr int kBlock = 16;
  static constexpr int kCols = (kScreenW + kBlock - 1) / kBlock;
  static constexpr int kRows = (kScreenH + kBlock - 1) / kBlock;
  static_assert(kCols <= 64, "a block row must fit one word");
  uint64_t rows[kRows] = {};
};

// x, y, w, h already cut to the screen; nothing for an empty rectangle.
inline void MarkRect(Damage& d, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  const int c0 = x / Damage::kBlock, c1 = (x + w - 1) / Damage::kBlock;
  const uint64_t bits = ((uint64_t{1} << (c1 + 1)) - 1) & ~((uint64_t{1} << c0) - 1);
  const int r1 = (y + h - 1) / Damage::kBlock;
  for (int r = y / Damage::kBlock; r <= r1; ++r) d.rows[r] |= bits;
}

void MarkAll(Damage& d);
void ClearDamage(Damage& d);
bool IsEmpty(const Damage& d);
void AddDamage(Damage& into, const Damage& from);

// The marked blocks as rectangles: runs of blocks in a row, with equal runs
// of following rows joined. Many pieces become their bounding box.
std::vector<PageRect> DamageRects(const Damage& d);

// Compares the marked blocks of page with copy, copies the blocks that differ
// into copy and returns which they were.
Damage TakeChanges(const Damage& d, const uint8_t* page, uint8_t* copy);

// Copies the marked blocks from one page to another.
void CopyMarked(const Damage& d, const uint8_t* from, uint8_t* to);
