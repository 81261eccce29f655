// BMP export of a page and import of pictures of 1, 4, 8 and 24 bits.
#include <cstring>
#include <fstream>
#include <iterator>

#include "support/kit_unit_fixture.h"

namespace {

using namespace kit_tests;

using KitBmp = KitUnitTest;

// Joins four bytes, low byte first. The top byte is made unsigned before its shift because a byte
// of 128 or more moved up 24 bits would not fit an int. Nothing checks the range, so at + 3 must
// lie inside b.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// Stores v low byte first, so 1078 becomes 0x36, 0x04, 0, 0. A signed argument arrives as its
// two's-complement bits, which is how a negative height gets into the header.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Stream buffer iterators take the bytes as they are, white space included. A file that cannot be
// opened gives an empty vector, not a failure here.
std::vector<uint8_t> ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A small picture as another paint program would write it. indices[row][col]
// from the top row; table entries are blue, green, red.
struct Picture {
  int bits = 8;
  int width = 0, height = 0;
  bool topDown = false;
  // Must hold height rows of width values, since MakeBmp reads them without a check. A value too
  // large for the depth could spill into a neighbouring pixel. At 24 bits the value is no index
  // but a grey level written to all three components.
  std::vector<std::vector<int>> indices;
  std::vector<std::array<uint8_t, 3>> table;
};

// Lays out a 14-byte file header, a 40-byte info header, the colour table and the rows in one
// zeroed buffer, then fills in the rest. Row padding, the fourth byte of each table entry and the
// compression field rely on that zeroing.
std::vector<uint8_t> MakeBmp(const Picture& p) {
  // Rounds the row up to whole 32-bit words: 5 pixels take 8 bytes at 8 bits (71 / 32 = 2 words)
  // and 4 bytes at 4 bits (51 / 32 = 1 word).
  int rowBytes = (p.width * p.bits + 31) / 32 * 4;
  int tableBytes = static_cast<int>(p.table.size()) * 4;
  int offset = 54 + tableBytes;
  std::vector<uint8_t> b(offset + rowBytes * p.height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, offset);
  Put32(b, 14, 40);
  Put32(b, 18, p.width);
  Put32(b, 22, static_cast<uint32_t>(p.topDown ? -p.height : p.height));
  b[26] = 1;
  b[28] = static_cast<uint8_t>(p.bits);
  Put32(b, 46, static_cast<uint32_t>(p.table.size()));
  for (size_t i = 0; i < p.table.size(); ++i)
    for (int c = 0; c < 3; ++c) b[54 + 4 * i + c] = p.table[i][c];
  for (int r = 0; r < p.height; ++r) {
    // Bottom-up files hold the last row first: with a height of 3, row 0 goes to place 2. Top-down
    // files, marked by the negative height, keep the order.
    int stored = p.topDown ? r : p.height - 1 - r;
    uint8_t* row = b.data() + offset + stored * rowBytes;
    for (int c = 0; c < p.width; ++c) {
      int v = p.indices[r][c];
      switch (p.bits) {
        // The leftmost pixel sits in the highest bit, or in the high half of the byte at 4 bits.
        // ORing the pixels together works because the buffer starts at zero.
        case 1: row[c / 8] |= static_cast<uint8_t>(v << (7 - c % 8)); break;
        case 4: row[c / 2] |= static_cast<uint8_t>(c % 2 == 0 ? v << 4 : v); break;
        case 8: row[c] = static_cast<uint8_t>(v); break;
        case 24: row[3 * c] = row[3 * c + 1] = row[3 * c + 2] = static_cast<uint8_t>(v); break;
      }
    }
  }
  return b;
}

TEST_F(KitBmp, EncodedPageHasTheFixedHeaderAndBottomUpRows) {
  std::vector<uint8_t> page(kScreenW * kScreenH, 0);
  page[0] = 11;                             // top left
  page[kScreenW - 1] = 12;                  // top right
  page[(kScreenH - 1) * kScreenW] = 13;     // bottom left
  uint8_t palette[256][3] = {};
  palette[1][0] = 63; palette[1][1] = 10; palette[1][2] = 1;
  palette[255][0] = 2; palette[255][1] = 31; palette[255][2] = 62;
  palette[2][0] = 30; palette[2][1] = 50; palette[2][2] = 0;
  std::vector<uint8_t> b = EncodeBmp(page.data(), palette);

  // 54 header bytes, 256 table entries of 4 bytes and 800 x 600 pixels: 54 + 1024 + 480000.
  ASSERT_EQ(b.size(), 481078u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  struct Field { size_t at; int bytes; uint32_t value; };
  for (Field f : {Field{2, 4, 481078}, Field{6, 2, 0}, Field{8, 2, 0}, Field{10, 4, 1078},
                  Field{14, 4, 40}, Field{18, 4, 800}, Field{22, 4, 600}, Field{26, 2, 1},
                  Field{28, 2, 8}, Field{30, 4, 0}, Field{34, 4, 480000}, Field{38, 4, 0},
                  Field{42, 4, 0}, Field{46, 4, 0}, Field{50, 4, 0}}) {
    EXPECT_EQ(f.bytes == 4 ? U32(b, f.at) : U16(b, f.at), f.value) << "field at " << f.at;
  }
  // Blue, green, red, 0; each 6-bit value times 4.05 to the nearest integer.
  const uint8_t entry1[4] = {4, 41, 255, 0};
  const uint8_t entry255[4] = {251, 126, 8, 0};  // 62 * 4.05 = 251.1, 31 * 4.05 = 125.55
  EXPECT_EQ(std::memcmp(&b[54 + 4], entry1, 4), 0);
  EXPECT_EQ(std::memcmp(&b[54 + 4 * 255], entry255, 4), 0);
  const uint8_t entry2[4] = {0, 203, 122, 0};  // 121.5 and 202.5 by a hair: upwards
  EXPECT_EQ(std::memcmp(&b[54 + 4 * 2], entry2, 4), 0);
  EXPECT_EQ(U32(b, 54), 0u);

  EXPECT_EQ(b[1078], 13);                               // bottom row first
  EXPECT_EQ(b[1078 + 599 * 800], 11);
  EXPECT_EQ(b[1078 + 599 * 800 + 799], 12);
}

TEST_F(KitBmp, ExportWritesTheDrawingPageAndImportReadsItBack) {
  std::string file = TempDir() + "/sheet.bmp";
  // 63 is written as 255 and read back as (255 AND 248) / 4 = 62; 10 is written as 41 and comes
  // back as 40 / 4 = 10.
  SetPaletteEntry(3, 63, 10, 0);
  FillBox(0, 0, 799, 599, 3);
  SetActivePage(1);  // drawing page differs from the shown one
  for (int x = 0; x < 800; ++x) DrawLine(x, 0, x, 599, x & 0xFF, -1);
  SetPixel(5, 599, 200);
  ASSERT_TRUE(ExportBmp(file));
  std::vector<uint8_t> written = ReadBytes(file);
  uint8_t pal[256][3];
  KitPalette(pal);
  EXPECT_EQ(written, EncodeBmp(PagePixels(1), pal));

  // The page and entry 3 are wiped first, so the checks after the import can be met only by what
  // the file held.
  ClearClipArea(0);
  SetPaletteEntry(3, 0, 0, 0);
  ASSERT_TRUE(ImportImage(file, 0, 0));
  EXPECT_EQ(Px(5, 599), 200);
  EXPECT_EQ(Px(300, 10), 300 & 0xFF);
  EXPECT_EQ(Px(799, 0), 799 & 0xFF);
  // The colour table keeps only five bits of each component: 63 comes back as 62.
  ExpectEntry(3, 62, 10, 0);
}

TEST_F(KitBmp, ImportsEveryPaletteDepthWithRowPadding) {
  struct Case { int bits; bool topDown; };
  for (Case c : {Case{8, false}, Case{8, true}, Case{4, false}, Case{4, true}, Case{1, false},
                 Case{1, true}}) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits" << (c.topDown ? ", top-down" : ""));
    // A fresh start gives black pages and a black palette, so no case can pass on what the one
    // before it left behind.
    KitStop();
    KitStart(&backend, false);
    Picture p;
    p.bits = c.bits;
    p.width = 5;  // rows need padding at every depth
    p.height = 3;
    p.topDown = c.topDown;
    // The highest index of the depth: 255, 15 or 1. At 1 bit it is the same as the index 1 used
    // beside it.
    int top = (1 << c.bits) - 1;
    p.indices = {{0, 1, top, 1, 0}, {top, 0, 1, 0, top}, {1, 1, 0, top, 1}};
    p.table.assign(static_cast<size_t>(1) << c.bits, {0, 0, 0});
    p.table[0] = {255, 7, 130};  // blue, green, red
    p.table[1] = {8, 252, 15};
    FillBox(0, 0, 799, 599, 99);
    std::string error;
    ASSERT_TRUE(ImportImageBytes(MakeBmp(p), 100, 50, &error)) << error;
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 5; ++col) EXPECT_EQ(Px(100 + col, 50 + r), p.indices[r][col]);
    EXPECT_EQ(Px(105, 50), 99);
    EXPECT_EQ(Px(100, 53), 99);
    EXPECT_EQ(Px(99, 50), 99);
    ExpectEntry(0, 32, 0, 62);  // (c AND 248) / 4
    ExpectEntry(1, 2, 62, 2);
  }
}

TEST_F(KitBmp, TrueColourPictureLeavesScreenAndPaletteAsTheyWere) {
  Picture p;
  p.bits = 24;
  p.width = 3;
  p.height = 2;
  p.indices = {{200, 100, 50}, {1, 2, 3}};
  SetPaletteEntry(0, 1, 2, 3);
  FillBox(0, 0, 799, 599, 7);
  std::string error;
  // The picture is accepted although nothing is drawn. None of its values is 7, so a single pixel
  // drawn would lower the count below.
  EXPECT_TRUE(ImportImageBytes(MakeBmp(p), 0, 0, &error)) << error;
  EXPECT_EQ(CountColour(7), kScreenW * kScreenH);
  ExpectEntry(0, 1, 2, 3);
}

TEST_F(KitBmp, PixelsOutsideTheScreenAreSkipped) {
  Picture p;
  p.width = 4;
  p.height = 4;
  p.indices = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  // Only 16 entries follow the header although 8 bits allow 256; MakeBmp states that count at
  // offset 46 and starts the pixels at 54 + 64 = 118.
  p.table.assign(16, {0, 0, 0});
  std::vector<uint8_t> bmp = MakeBmp(p);
  ASSERT_TRUE(ImportImageBytes(bmp, 797, 598));
  EXPECT_EQ(Px(797, 598), 1);
  EXPECT_EQ(Px(799, 599), 7);
  // Column 2 of row 3 lands on (0, 0), so 15 is seen there, and the picture ends at x = 1.
  ASSERT_TRUE(ImportImageBytes(bmp, -2, -3));
  EXPECT_EQ(Px(0, 0), 15);
  EXPECT_EQ(Px(1, 0), 16);
  EXPECT_EQ(Px(2, 0), 0);
  EXPECT_TRUE(ImportImageBytes(bmp, 5000, -5000));  // nothing of it on the screen
  // The clip rectangle does not limit a picture load.
  SetClip(0, 0, 1, 1);
  ASSERT_TRUE(ImportImageBytes(bmp, 10, 10));
  EXPECT_EQ(Px(13, 13), 16);
}

TEST_F(KitBmp, UnreadablePicturesAreRefusedWithTheirMessage) {
  Picture p;
  p.width = 4;
  p.height = 2;
  p.indices = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  p.table.assign(256, {10, 20, 30});
  const std::vector<uint8_t> good = MakeBmp(p);
  // Copies the valid picture and overwrites one field, low byte first, so that field alone is the
  // ground for refusal. Offsets used below: 10 pixel start, 14 header size, 18 width, 22 height,
  // 28 bits, 30 compression.
  auto with = [&good](size_t at, uint32_t value, int bytes) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  struct Case { const char* name; std::vector<uint8_t> bytes; const char* message; };
  const std::vector<Case> cases = {
      {"signature", with(0, 'X' | ('M' << 8), 2), "Unknown type."},
      {"compressed", with(30, 1, 4), "Unknown type."},
      {"16 bits", with(28, 16, 2), "Bit type not supported"},
      {"32 bits", with(28, 32, 2), "Bit type not supported"},
      {"2 bits", with(28, 2, 2), "Bit type not supported"},
      {"empty", {}, "Unknown type."},
      {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 30), "Picture file damaged"},
      {"pixels cut", std::vector<uint8_t>(good.begin(), good.end() - 1), "Picture file damaged"},
      {"pixel data past the end", with(10, 0x7FFFFFF0, 4), "Picture file damaged"},
      {"huge height", with(22, 0x40000000, 4), "Picture file damaged"},
      {"most negative height", with(22, 0x80000000, 4), "Picture file damaged"},
      {"huge width", with(18, 0x7FFFFFFF, 4), "Picture file damaged"},
      {"zero width", with(18, 0, 4), "Picture file damaged"},
      {"negative width", with(18, 0xFFFFFFFF, 4), "Picture file damaged"},
      {"zero height", with(22, 0, 4), "Picture file damaged"},
      {"pixels inside the header", with(10, 20, 4), "Picture file damaged"},
      {"odd header size", with(14, 20, 4), "Unknown type."},
  };
  SetPaletteEntry(0, 1, 2, 3);
  FillBox(0, 0, 799, 599, 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(ImportImageBytes(c.bytes, 0, 0, &error));
    EXPECT_EQ(error, c.message);
  }
  // A refusal has to come before the first write to page or palette; one check after the loop
  // covers all the cases.
  EXPECT_EQ(CountColour(9), kScreenW * kScreenH);
  ExpectEntry(0, 1, 2, 3);

  std::string error;
  EXPECT_FALSE(ImportImage(TempDir() + "/none.bmp", 0, 0, &error));
  EXPECT_NE(error.find("none.bmp"), std::string::npos);
}

TEST_F(KitBmp, EveryTruncationOfAPictureIsRefused) {
  Picture p;
  p.bits = 4;
  p.width = 7;
  p.height = 5;
  p.indices.assign(5, std::vector<int>(7, 3));
  p.table.assign(16, {1, 2, 3});
  std::vector<uint8_t> good = MakeBmp(p);
  // The file has 54 + 64 + 20 = 138 bytes, and lengths 0 to 137 are tried. A row of 7 pixels fills
  // 3.5 of its 4 bytes, so no byte at the end is mere padding and losing even the last one loses a
  // pixel.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    EXPECT_FALSE(ImportImageBytes(cut, 0, 0)) << n << " bytes";
  }
  EXPECT_TRUE(ImportImageBytes(good, 0, 0));
}

TEST_F(KitBmp, OldCoreHeaderWithThreeByteColoursIsRead) {
  // 12-byte header: 16-bit width and height, colour table of blue, green, red.
  std::vector<uint8_t> b(14 + 12 + 2 * 3 + 4, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, 14 + 12 + 6);
  Put32(b, 14, 12);
  b[18] = 2;  // width
  b[20] = 1;  // height
  b[22] = 1;  // planes
  b[24] = 1;  // bits
  b[26] = 40; b[27] = 80; b[28] = 160;   // entry 0
  b[29] = 255; b[30] = 255; b[31] = 255; // entry 1
  // 0x40 is binary 01000000: the highest bit gives pixel 0 the index 0, the next gives pixel 1 the
  // index 1. The three bytes after it pad the row.
  b[32] = 0x40;                          // pixels 0, 1
  ASSERT_TRUE(ImportImageBytes(b, 0, 0));
  EXPECT_EQ(Px(0, 0), 0);
  EXPECT_EQ(Px(1, 0), 1);
  ExpectEntry(0, 40, 20, 10);
  ExpectEntry(1, 62, 62, 62);
}

TEST_F(KitBmp, ExportReportsWhyItCouldNotWrite) {
  std::string error;
  // The export does not create a folder that is not there; the message has to carry both the path
  // and the system's reason.
  EXPECT_FALSE(ExportBmp(TempDir() + "/missing/a.bmp", &error));
  EXPECT_NE(error.find("missing/a.bmp"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

}  // namespace
