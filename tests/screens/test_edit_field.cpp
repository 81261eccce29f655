/*
 * Queues keys first and then calls EditField, which plays them until one ends the field. The tests
 * compare the text left behind and the end key it hands back through its reference parameters. The
 * key parameter works both ways, as a key passed in acts before the queued ones. NumberField and
 * TextValue, the conversions between numbers and field text, are checked as plain functions
 * without a screen.
 */
#include <string>
#include <vector>

#include "screens/edit_field.h"
#include "support/headless_fixture.h"
#include "platform/key_codes.h"

using namespace keycode;

namespace {

const char* kDigits = "0123456789";
const char* kSigned = "-0123456789";
// Has neither the digit 7 nor the minus; SevenNotInNameSet and MinusEmptiesWhereNotAllowed depend
// on both gaps.
const char* kNameSet = "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm012345689";

// The length of start is also the width of the field: "abc" takes three new characters at most.
// text and key are the expected results.
struct FieldCase {
  const char* name;
  std::string start;
  const char* allowed;
  std::vector<int> keys;
  std::string text;
  int key;
};

class EditFieldKeys : public HeadlessTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(EditFieldKeys, TextAndEndKey) {
  const FieldCase& c = GetParam();
  Keys(c.keys);
  std::string text = c.start;
  int key = 0;
  EditField(text, c.allowed, key, 100, 200);
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(key, c.key);
}

// Blanks count as characters, so "  20" is full until Esc or Backspace makes room. A minus empties
// the field first and is then typed if allowed: 5 and - leave "-", while a, - and c leave "c" with
// kNameSet. Enter is reported as kDown.
INSTANTIATE_TEST_SUITE_P(
    Rules, EditFieldKeys,
    ::testing::Values(
        FieldCase{"FullFieldRefusesDigits", "  20", kDigits, {'5', kEnter}, "  20", kDown},
        FieldCase{"EscEmptiesThenTypes", "  20", kDigits, {kEsc, '1', '2', kEnter}, "12", kDown},
        FieldCase{"UpLeavesAtOnce", "  20", kDigits, {kUp}, "  20", kUp},
        FieldCase{"DownLeaves", "  20", kDigits, {kBackspace, '7', kDown}, "  27", kDown},
        FieldCase{"BackspaceOnEmpty", "ab", "ab", {kBackspace, kBackspace, kBackspace, kEnter}, "", kDown},
        FieldCase{"TextNeverOutgrowsWidth", "abc", kDigits, {kEsc, '1', '2', '3', '4', '5', kEnter}, "123", kDown},
        FieldCase{"MinusThenDigit", "   0", kSigned, {kEsc, '-', '5', kEnter}, "-5", kDown},
        FieldCase{"DigitThenMinus", "   0", kSigned, {kEsc, '5', '-', kEnter}, "-", kDown},
        FieldCase{"MinusEmptiesWhereNotAllowed", "maptiles", kNameSet, {kEsc, 'a', '-', 'c', kEnter}, "c", kDown},
        FieldCase{"SevenNotInNameSet", "maptiles", kNameSet, {kEsc, 'a', '7', 'b', kEnter}, "ab", kDown},
        FieldCase{"ExtendedKeysChangeNothing", "  ", kDigits,
                  {kEsc, kLeft, kRight, kHome, kEnd, kF5, kDel, kPgUp, '9', kEnter}, "9", kDown}),
    [](const auto& row) { return std::string(row.param.name); });

class EditFieldTest : public HeadlessTest {};

TEST_F(EditFieldTest, DrawsFieldAndKeyLine) {
  Keys({kEsc, '4', kEnter});
  std::string text = NumberField(20, 4);
  int key = 0;
  EditField(text, kDigits, key, 100, 200);
  // The last drawing stays: the field padded to its width, and the end key.
  std::vector<uint8_t> shown = ShownPicture();
  // Four characters of 8 x 16 pixels cover 100 to 131 and 200 to 215. The blanks after the 4 must
  // paint over the old "  20".
  ExpectRegion(shown, 100, 200, 131, 215, 0, [] { DrawText(100, 200, "4   ", 3, 4); });
  ExpectRegion(shown, 0, 560, 8 * 18 - 1, 575, 0, [] { DrawText(0, 560, "EDIT KEY = 1080   ", 3, 4); });
}

TEST_F(EditFieldTest, EntryKeyActsFirst) {
  Keys({kBackspace, '3', kEnter});
  std::string text = "  ";
  // The passed Backspace and the queued one remove both blanks. If the passed one were ignored,
  // the result would be " 3".
  int key = kBackspace;
  EditField(text, kDigits, key, 0, 0);
  EXPECT_EQ(text, "3");
  EXPECT_EQ(key, kDown);
}

TEST(NumberFieldTest, RightAlignedAndCut) {
  struct Row {
    int n, width;
    const char* text;
  };
  // The last characters are kept when the number is too long, so -1234 in 4 loses its sign. 40000
  // wraps to 40000 - 65536 = -25536.
  const Row rows[] = {{20, 4, "  20"},  {-5, 4, "  -5"},  {0, 1, "0"},     {7, 2, " 7"},
                      {12345, 4, "2345"}, {-1234, 4, "1234"}, {32767, 6, " 32767"},
                      {40000, 6, "-25536"}};   // 16-bit, as the dialogs store it
  for (const Row& r : rows) EXPECT_EQ(NumberField(r.n, r.width), r.text) << r.n << " in " << r.width;
}

TEST(TextValueTest, LeadingNumber) {
  struct Row {
    const char* text;
    double value;
  };
  // Leading blanks are skipped and reading stops at the first character that does not fit; text
  // without a number gives 0.
  const Row rows[] = {{"  20", 20}, {" -5", -5}, {"-", 0}, {"", 0}, {"abc", 0},
                      {"12ab", 12}, {"3.5", 3.5}, {"  +7", 7}, {"0020", 20}};
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(TextValue(r.text), r.value) << '"' << r.text << '"';
}

}  // namespace
