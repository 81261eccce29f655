/*
 * Follows a map name from the text of default.map to the files and boxes that use it. Parsing and
 * acceptance are checked with tables of input and expected result. The dialog tests queue their
 * keys first and then make the call, because nothing can press a key while the call runs. Where a
 * box matters, a picture is queued as well and inspected after the call returns.
 */
#include <filesystem>

#include "model/names.h"
#include "support/files_fixture.h"
#include "files/map_name.h"
#include "screens/map_name_dialogs.h"
#include "platform/kit.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEnter = 13, kEsc = 27, kBackspace = 8;

// Copies byte for byte: an embedded NUL is kept and no terminator is added.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// An unquoted item ends at a comma or line end and loses its trailing blanks. Quotes keep commas
// and padding, and an unclosed quote runs to the end of the text. Leading newlines are skipped,
// yet a line that opens with "\r\n" gives an empty item.
TEST(MapName, ReadTextItem) {
  struct Row {
    const char* line;
    const char* item;
  } rows[] = {
      {"world,old\r\n", "world"},          {"\"my map, old\"\r\n", "my map, old"},
      {"map     \r\n", "map"},             {" \t\n\nabc\r\n", "abc"},
      {"two words  ,x", "two words"},      {"\"unclosed", "unclosed"},
      {"", ""},                            {"\r\nlater", ""},
      {"  \"  padded  \"", "  padded  "},  {"plain", "plain"},
  };
  for (const Row& r : rows) EXPECT_EQ(ReadTextItem(r.line), r.item) << r.line;
}

// Eight characters is the limit: "Ab34567z" passes and "abcdefghi" does not. Quoted blanks are
// accepted after the name but not before or inside it. "../up" breaks two rules and reports the
// dot.
TEST_F(FilesTest, DefaultsFileNamesTheMapOrFallsBack) {
  const char* const kLong = "it is longer than 8 characters";
  const char* const kChars = "it holds more than letters and digits";
  // The table stores this string's c_str(), so it must outlive the rows.
  const std::string kHuge(5000, 'a');   // larger than any line worth reading
  struct Row {
    const char* content;   // nullptr: no file
    const char* name;
    const char* why;
  } rows[] = {
      {nullptr, "maptiles", ""},          {"world,old\r\n", "world", ""},
      {"\"bigmap\"\r\n", "bigmap", ""},   {"map     \r\n", "map", ""},
      {"\"map   \"", "map   ", ""},        {"Ab34567z", "Ab34567z", ""},
      {"", "maptiles", "it names no map"}, {"   \r\n", "maptiles", "it names no map"},
      {"abcdefghi\r\n", "maptiles", kLong}, {kHuge.c_str(), "maptiles", "it could not be read"},
      {".x\r\n", "maptiles", "it starts with a dot"}, {"..\r\n", "maptiles", "it starts with a dot"},
      {"\"big map\"\r\n", "maptiles", kChars}, {"../up\r\n", "maptiles", "it starts with a dot"},
      {"sub/map\r\n", "maptiles", kChars}, {"c:\\maps\r\n", "maptiles", kChars},
      {"/etc/pw\r\n", "maptiles", kChars},   {"a*b?\r\n", "maptiles", kChars},
      {"a\tb\r\n", "maptiles", kChars},      {"ma\x1b[2Jp\r\n", "maptiles", kChars},
      {"\"  padded\"", "maptiles", kChars},
  };
  for (const Row& r : rows) {
    // Clears the previous row's file, so a nullptr row really runs without one.
    fs::remove("default.map");
    if (r.content) WriteBytes("default.map", Bytes(r.content));
    DefaultsName d = ReadDefaultsName();
    EXPECT_EQ(d.name, r.name) << (r.content ? r.content : "(no file)");
    // A missing file is no refusal: it gives the fallback name with an empty reason.
    EXPECT_EQ(d.why, r.why) << (r.content ? r.content : "(no file)");
  }
  // A NUL ends the path early: saving "maptiles.pal\0" + ".bin" would write
  // the map data over maptiles.pal.
  WriteBytes("default.map", Bytes(std::string("maptiles.pal\0x\r\n", 16)));
  // The length 16 is passed because a string built from the bare literal would stop at the NUL; a
  // table row, holding only a pointer, would lose the rest too.
  EXPECT_EQ(ReadDefaultsName().name, "maptiles");
}

// A refused name is not used without a word: a box says which and why.
TEST_F(FilesTest, RefusedDefaultsNameIsToldInABox) {
  // The control byte 0x01 appears in the box as "?", while the printable "*" appears as itself.
  WriteBytes("default.map", Bytes("a\x01*b\r\n"));
  std::string shot = QueueShot("box.bmp");
  Input().Key(kEnter);
  DefaultsName d = ReadDefaultsName();
  EXPECT_EQ(d.name, "maptiles");
  TellRefusedDefaultsName(d);
  EXPECT_TRUE(BoxShown(shot, {"Map name in default.map not used", "\"a?*b\"",
                              "it holds more than letters and digits", "Starting with maptiles", ""}));
}

TEST_F(FilesTest, NameDialogPadsTheNameAndRestoresTheScreen) {
  FillBox(0, 0, 799, 599, 9);
  std::string name = "map";
  std::string shot = QueueShot("dialog.bmp");
  Input().Key(kEnter);
  InputMapName(s, name);

  // The dialog pads the name to eight characters, and MapFileName drops those blanks again.
  EXPECT_EQ(name, "map     ");
  EXPECT_EQ(MapFileName(name, ".bin"), "map.bin");
  EXPECT_EQ(GetPixel(400, 250), 9);
  Picture p;
  ASSERT_TRUE(ReadBmp8(shot, p));
  EXPECT_EQ(PixelAt(p, 300, 200), 0);
  EXPECT_EQ(PixelAt(p, 303, 203), 3);
  EXPECT_TRUE(TextShownAt(p, 320, 216, "Input Map Name ", 4, 3));
  EXPECT_TRUE(TextShownAt(p, 320, 232, "Excluding Path and extension ", 4, 3));
  EXPECT_TRUE(TextShownAt(p, 340, 248, "map     ", 3, 4));
}

// Esc empties the field, a ninth character is ignored and a longer starting name is cut to eight.
// A retyped name comes back without padding ("Q"), a kept one with it ("world   ").
TEST_F(FilesTest, NameDialogKeys) {
  struct Row {
    const char* start;
    std::vector<int> keys;
    const char* result;
  } rows[] = {
      {"abc", {kEsc, 'w', '7', 'o', 'r', 'l', 'd', '9', kEnter}, "world9"},
      {"abcdefgh", {'x', kEnter}, "abcdefgh"},
      {"abcdefgh", {kBackspace, 'x', kEnter}, "abcdefgx"},
      {"longername", {kEnter}, "longerna"},
      {"ab", {kEsc, '.', '/', '\\', '-', 'Q', kEnter}, "Q"},
      // An emptied field keeps the name it opened with: an empty name would
      // make hidden files such as ".bin".
      {"world", {kEsc, kEnter}, "world   "},
      {"world", {kEsc, '.', kEnter}, "world   "},
  };
  for (const Row& r : rows) {
    std::string name = r.start;
    for (int k : r.keys) Input().Key(k);
    InputMapName(s, name);
    EXPECT_EQ(name, r.result) << r.start;
  }
}

TEST_F(FilesTest, MakeDefaultWritesTheNameAsHeld) {
  Input().Key(kEnter);   // "  YES  " has the focus
  MakeDefaultDialog(s, "map     ");
  EXPECT_EQ(ReadBytes("default.map"), Bytes("map     \r\n"));
  // The blanks written after the name are unquoted, so reading drops them.
  EXPECT_EQ(ReadDefaultsName().name, "map");
  EXPECT_FALSE(fs::exists("default.map.tmp"));

  std::string shot = QueueShot("cancel.bmp");
  Input().Key(kEsc);     // " CANCEL"
  MakeDefaultDialog(s, "world");
  // Still the first dialog's bytes: cancelling wrote nothing.
  EXPECT_EQ(ReadBytes("default.map"), Bytes("map     \r\n"));
  EXPECT_TRUE(BoxShown(shot, {"Set world", "To load when Orbeln initializes?", ""}));
}
