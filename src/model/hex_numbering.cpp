/*
 * Computes a cell's number from a base, a step per row, a step per column and an offset chosen by
 * the stagger parity, then cuts it to four characters.
 */
#include "model/hex_numbering.h"

#include "model/numbers.h"
#include "model/hex_geometry.h"

std::string HexNumberText(const HexLayout& l, int column, int row,
                          const std::array<int16_t, 6>& params) {
  const int offset = StaggerParity(l, column, row) == 1 ? params[4] : params[3];
  // Labels wrap as 16-bit numbers do; unsigned sums wrapped once give the same word.
  const uint32_t sum = static_cast<uint32_t>(params[1]) +
                       static_cast<uint32_t>(params[2]) * static_cast<uint32_t>(row) +
                       static_cast<uint32_t>(params[5]) * static_cast<uint32_t>(column) +
                       static_cast<uint32_t>(offset);
  const int16_t n = Wrap16(static_cast<int>(sum & 0xFFFFu));
  // Keeps the last four characters: 7 gives 0007, 12345 gives 2345 and -5 gives 00-5.
  const std::string text = "0000" + std::to_string(n);
  return text.substr(text.size() - 4);
}
