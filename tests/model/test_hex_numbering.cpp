/*
 * Checks the four-character number printed for a hex. It is a sum of a start value, a step per
 * row, a step per column and an offset that depends on whether the shifted line is even or odd.
 * The sum is held in a signed 16-bit word and only then turned into text, so wrapping comes before
 * the cut to four characters.
 */
#include <gtest/gtest.h>

#include "support/geometry_fixture.h"
#include "model/hex_numbering.h"

namespace {

using Params = std::array<int16_t, 6>;

struct LabelRow {
  const char* name;
  int grain;
  Params params;   // element 0 unused
  int column, row;
  const char* label;
};

// Element 1 is the start, 2 the row step, 5 the column step; 3 is added on even lines and 4 on odd
// ones, a line being a column up-down and a row across. Column first, cell (12, 3) gives 101 + 3 x
// 1 + 12 x 100 = 1304.
TEST(HexNumberText, LabelsCellsUnderTheParameters) {
  const Params blank = {0, 0, 100, 0, 0, 1};
  const Params reloaded = {0, 100, 100, 0, 0, 1};
  const Params columnFirst = {0, 101, 1, 0, 0, 100};
  const Params oddOffset = {0, 0, 100, 0, 50, 1};
  const LabelRow rows[] = {
      {"blank (5,7)", kUpDown, blank, 5, 7, "0705"},
      {"blank (0,0)", kUpDown, blank, 0, 0, "0000"},
      {"blank (31,23)", kUpDown, blank, 31, 23, "2331"},
      {"reloaded (0,0)", kUpDown, reloaded, 0, 0, "0100"},
      {"reloaded (5,7)", kUpDown, reloaded, 5, 7, "0805"},
      {"column first (0,0)", kUpDown, columnFirst, 0, 0, "0101"},
      {"column first (1,0)", kUpDown, columnFirst, 1, 0, "0201"},
      {"column first (0,1)", kUpDown, columnFirst, 0, 1, "0102"},
      {"column first (12,3)", kUpDown, columnFirst, 12, 3, "1304"},
      {"odd offset on odd column", kUpDown, oddOffset, 1, 0, "0051"},
      {"no odd offset on even column", kUpDown, oddOffset, 2, 1, "0102"},
      {"across: odd offset moves to odd rows", kAcross, oddOffset, 1, 0, "0001"},
      {"across: odd row", kAcross, oddOffset, 0, 1, "0150"},
      {"even offset", kAcross, Params{0, 0, 100, 7, 0, 1}, 3, 2, "0210"},
  };
  for (const auto& r : rows) {
    const HexLayout l = BlankLayout(r.grain);
    EXPECT_EQ(HexNumberText(l, r.column, r.row, r.params), r.label) << r.name;
  }
}

// Short numbers are filled with zeros in front of the sign, and long ones lose characters from the
// left, so -1000 loses its minus.
TEST(HexNumberText, KeepsTheLastFourCharacters) {
  struct Row {
    int16_t n;
    const char* label;
  };
  const Row rows[] = {{-5, "00-5"},  {-123, "-123"}, {2345, "2345"}, {12345, "2345"},
                      {-1000, "1000"}, {-12345, "2345"}, {7, "0007"}};
  const HexLayout l = BlankLayout(kUpDown);
  for (const auto& r : rows) {
    EXPECT_EQ(HexNumberText(l, 0, 0, Params{0, r.n, 0, 0, 0, 0}), r.label) << r.n;
  }
}

// In the last case column 32767 is odd, so element 4 counts. Each of the four terms is 32768
// modulo 65536, and together they cancel to 0.
TEST(HexNumberText, WrapsAt16Bits) {
  const HexLayout l = BlankLayout(kUpDown);
  // 400 x 100 = 40000 leaves the word -25536.
  EXPECT_EQ(HexNumberText(l, 0, 400, Params{0, 0, 100, 0, 0, 1}), "5536");
  // 32767 + 1 = -32768.
  EXPECT_EQ(HexNumberText(l, 1, 0, Params{0, 32767, 0, 0, 0, 1}), "2768");
  // Products of extreme parameters wrap too instead of overflowing.
  EXPECT_EQ(HexNumberText(l, 32767, 32767, Params{0, -32768, -32768, 0, -32768, -32768}),
            "0000");
}

}  // namespace
