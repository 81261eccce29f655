// BMP pictures: the 8-bit export of a page and the import of a picture file.
#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "platform/safe_files.h"
#include "platform/kit_pixels.h"

namespace {

constexpr uint32_t kHeaderBytes = 14 + 40 + 256 * 4;  // 1,078
constexpr uint32_t kPixelBytes = kScreenW * kScreenH;

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// Low byte first, as the format stores numbers. Bits above the sixteenth are dropped by the casts,
// so a caller passes a larger number in halves, as Put32 does.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

uint32_t Get16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// Reads past the end of b are not caught here, so ReadLayout compares the size of b with the
// fields it is about to read before it calls this.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

// The 6-bit register value as an 8-bit colour component, as the picture
// format has always stored it: 63 -> 255, 10 -> 41.
uint8_t ScaleComponent(uint8_t v) {
  // The single-precision factor 4.0500002, with the product kept wider: a
  // product rounded to single precision would be exactly 40.5 for 10 and give 40.
  double scaled = static_cast<double>(v) * static_cast<double>(4.05f);
  // The cap matters for values above 63: 64 gives 259.2, which would wrap to 3 in a byte. 63 gives
  // 255.15 and needs no cap.
  return static_cast<uint8_t>(std::min(255, static_cast<int>(std::nearbyint(scaled))));
}

// What the headers of a picture say, after checking them against its bytes.
struct BmpLayout {
  int64_t width = 0, height = 0;   // height > 0
  bool topDown = false;
  int bits = 0;
  int64_t rowBytes = 0;            // padded to 4 bytes
  size_t pixelsAt = 0;
  size_t tableAt = 0;
  int tableEntries = 0;
  int tableEntryBytes = 4;
};

// trueColour: 32-bit pictures pass too, uncompressed or with the plain
// bit-field masks (red, green, blue in bytes 2, 1, 0), as paint programs write them.
bool ReadLayout(const std::vector<uint8_t>& b, BmpLayout& l, std::string* error, bool trueColour = false) {
  const char* damaged = "Picture file damaged";
  if (b.size() < 2 || b[0] != 'B' || b[1] != 'M') {
    SetError(error, "Unknown type.");
    return false;
  }
  if (b.size() < 14 + 12) {
    SetError(error, damaged);
    return false;
  }
  // The 26 bytes required above reach exactly to the end of the short header's last field, so
  // these reads and those of the 12-byte branch stay inside b.
  uint32_t offset = Get32(b, 10);
  uint32_t infoSize = Get32(b, 14);
  uint32_t compression = 0;
  if (infoSize == 12) {  // the old core header: 16-bit sizes, 3-byte colours
    l.width = Get16(b, 18);
    l.height = Get16(b, 20);
    l.bits = static_cast<int>(Get16(b, 24));
    l.tableEntryBytes = 3;
  } else if (infoSize >= 40) {
    if (b.size() < 14 + 40) {
      SetError(error, damaged);
      return false;
    }
    // The sizes are signed here: a negative height marks a picture stored from the top row down,
    // and a negative width is refused further on.
    l.width = static_cast<int32_t>(Get32(b, 18));
    l.height = static_cast<int32_t>(Get32(b, 22));
    l.bits = static_cast<int>(Get16(b, 28));
    compression = Get32(b, 30);
    uint32_t used = Get32(b, 46);
    // The cap keeps the count within what the pixels can address, 16 for a 4-bit picture that
    // claims 300. TableColours relies on it, because it writes that many entries into a palette of
    // 256. A zero stays zero and becomes the full count below.
    if (l.bits <= 8 && used != 0) l.tableEntries = static_cast<int>(std::min<uint32_t>(used, 1u << l.bits));
  } else {
    SetError(error, "Unknown type.");
    return false;
  }
  // The three masks take bytes 54 to 65, right behind the first 40 bytes of the info header, hence
  // the 66.
  const bool plainMasks = compression == 3 && b.size() >= 66 && Get32(b, 54) == 0xFF0000 &&
                          Get32(b, 58) == 0xFF00 && Get32(b, 62) == 0xFF;
  if (compression != 0 && !(trueColour && l.bits == 32 && plainMasks)) {
    SetError(error, "Unknown type.");
    return false;
  }
  if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 24 && !(trueColour && l.bits == 32)) {
    SetError(error, "Bit type not supported");
    return false;
  }
  if (l.width <= 0 || l.height == 0) {
    SetError(error, damaged);
    return false;
  }
  // The height is held in 64 bits, so even the lowest 32-bit value can be negated. From here on it
  // is positive, and topDown alone carries the direction.
  l.topDown = l.height < 0;
  if (l.topDown) l.height = -l.height;
  // Rounds the bits of a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 +
  // 31) / 32 is 4 words, so 16 bytes, the last of them padding.
  l.rowBytes = (l.width * l.bits + 31) / 32 * 4;
  l.tableAt = 14 + static_cast<size_t>(infoSize);
  if (l.bits <= 8 && l.tableEntries == 0) l.tableEntries = 1 << l.bits;
  if (l.bits > 8) l.tableEntries = 0;
  // Both ends are worked out in 64 bits, where even the largest sizes the headers can state do not
  // wrap round. Once they pass the test below, every colour entry and every stored row lies inside
  // b, and the code that draws or decodes indexes b without checking again.
  uint64_t tableEnd = l.tableAt + static_cast<uint64_t>(l.tableEntries) * l.tableEntryBytes;
  uint64_t pixelEnd = static_cast<uint64_t>(offset) + static_cast<uint64_t>(l.rowBytes) * l.height;
  if (offset < l.tableAt || tableEnd > b.size() || pixelEnd > b.size()) {
    SetError(error, damaged);
    return false;
  }
  l.pixelsAt = offset;
  return true;
}

// Palette index of pixel col of a stored row of 1, 4 or 8 bits per pixel.
uint8_t IndexAt(const uint8_t* row, int bits, int64_t col) {
  // The leftmost pixel sits in the highest bits. With 1 bit a pixel, column 10 is in byte 1,
  // shifted down by 5; with 4 bits, column 3 is the low half of byte 1.
  switch (bits) {
    case 1: return (row[col / 8] >> (7 - col % 8)) & 1;
    case 4: return col % 2 == 0 ? row[col / 2] >> 4 : row[col / 2] & 0x0F;
    default: return row[col];
  }
}

// Puts the picture with its top-left corner at (x, y), cut to the screen:
// put(x, y, indices, n) takes each row's span; index(row, col) is the
// palette index of pixel col of a stored row.
template <typename IndexOf, typename PutSpan>
void EachRow(const std::vector<uint8_t>& bytes, const BmpLayout& l, int x, int y, IndexOf index,
             PutSpan put) {
  // The picture's columns and rows that fall on the screen. At x = -5 the first column is 5; at x
  // = 750 a picture 100 wide ends at column 50. x and y are widened before the sign changes, so
  // the lowest int does not overflow.
  int64_t firstCol = std::max<int64_t>(0, -static_cast<int64_t>(x));
  int64_t endCol = std::min<int64_t>(l.width, kScreenW - static_cast<int64_t>(x));
  int64_t firstRow = std::max<int64_t>(0, -static_cast<int64_t>(y));
  int64_t endRow = std::min<int64_t>(l.height, kScreenH - static_cast<int64_t>(y));
  std::vector<uint8_t> line;
  for (int64_t r = firstRow; r < endRow && firstCol < endCol; ++r) {
    // Rows lie bottom up unless topDown is set: in a picture 10 high, the top row is stored row 9.
    int64_t stored = l.topDown ? r : l.height - 1 - r;
    const uint8_t* row = bytes.data() + l.pixelsAt + stored * l.rowBytes;
    line.clear();
    for (int64_t c = firstCol; c < endCol; ++c) line.push_back(index(row, c));
    put(static_cast<int>(x + firstCol), static_cast<int>(y + r), line.data(), static_cast<int>(line.size()));
  }
}

template <typename IndexOf>
void DrawRows(Kit& k, const std::vector<uint8_t>& bytes, const BmpLayout& l, int x, int y,
              IndexOf index) {
  EachRow(bytes, l, x, y, index,
          [&k](int px, int py, const uint8_t* span, int n) { CopySpan(k, px, py, span, n); });
}

// The canvas must hold a whole screen, kScreenW bytes a row. A smaller picture leaves the rest of
// it as it was, and a larger one is cut at the right and bottom.
template <typename IndexOf>
void CanvasRows(uint8_t* canvas, const std::vector<uint8_t>& bytes, const BmpLayout& l, IndexOf index) {
  EachRow(bytes, l, 0, 0, index, [canvas](int px, int py, const uint8_t* span, int n) {
    std::memcpy(canvas + static_cast<size_t>(py) * kScreenW + static_cast<size_t>(px), span,
                static_cast<size_t>(n));
  });
}

// The nearest entry of the palette to each colour, as the picture files
// store the palette; ties go to the lowest entry.
class NearestEntry {
 public:
  // The palette is scaled once, here, so a later change to it is not seen. Build a new object for
  // each picture.
  explicit NearestEntry(const uint8_t palette[256][3]) {
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) stored_[i][c] = ScaleComponent(palette[i][c]);
  }
  // Each component must be 0 to 255, or different colours would share a key. A colour is searched
  // for through all 256 entries once and then taken from the map. The largest squared distance, 3
  // x 255 x 255 = 195,075, fits easily in an int.
  uint8_t operator()(int red, int green, int blue) {
    const uint32_t key = static_cast<uint32_t>(red << 16 | green << 8 | blue);
    auto found = nearest_.find(key);
    if (found != nearest_.end()) return found->second;
    int best = 0, bestDistance = INT32_MAX;
    for (int i = 0; i < 256; ++i) {
      const int dr = red - stored_[i][0], dg = green - stored_[i][1], db = blue - stored_[i][2];
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) best = i, bestDistance = d;
    }
    nearest_.emplace(key, static_cast<uint8_t>(best));
    return static_cast<uint8_t>(best);
  }

 private:
  int stored_[256][3];
  std::unordered_map<uint32_t, uint8_t> nearest_;   // a sheet has few colours
};

// The colour table's entries as the colour registers take them.
void TableColours(const std::vector<uint8_t>& bytes, const BmpLayout& l, uint8_t palette[256][3]) {
  // Entries are stored blue, green, red. Dropping the low three bits and dividing by 4 gives even
  // values from 0 to 62: 41 becomes 10, but 255 becomes 62, so an exported 63 comes back as 62.
  // Palette entries past the table's count are not written.
  for (int i = 0; i < l.tableEntries; ++i) {
    const uint8_t* c = bytes.data() + l.tableAt + static_cast<size_t>(i) * l.tableEntryBytes;
    palette[i][0] = static_cast<uint8_t>((c[2] & 248) / 4);
    palette[i][1] = static_cast<uint8_t>((c[1] & 248) / 4);
    palette[i][2] = static_cast<uint8_t>((c[0] & 248) / 4);
  }
}

}  // namespace

uint8_t EightBitComponent(uint8_t sixBit) { return ScaleComponent(sixBit); }

// The buffer starts zeroed, so header fields not set below read as zero: no compression, and a
// colour count of 0, which ReadLayout takes as the full 256.
std::vector<uint8_t> EncodeBmp(const uint8_t* pixels, const uint8_t palette[256][3]) {
  std::vector<uint8_t> b(kHeaderBytes + kPixelBytes, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, kHeaderBytes + kPixelBytes);
  Put32(b, 10, kHeaderBytes);
  Put32(b, 14, 40);
  Put32(b, 18, kScreenW);
  Put32(b, 22, kScreenH);
  Put16(b, 26, 1);
  Put16(b, 28, 8);
  Put32(b, 34, kPixelBytes);
  for (int i = 0; i < 256; ++i) {
    b[54 + 4 * i] = ScaleComponent(palette[i][2]);
    b[54 + 4 * i + 1] = ScaleComponent(palette[i][1]);
    b[54 + 4 * i + 2] = ScaleComponent(palette[i][0]);
  }
  // The positive height in the header promises rows from the bottom up, so the last screen row
  // goes first. A row of 800 bytes is already a multiple of 4 and needs no padding.
  for (int row = 0; row < kScreenH; ++row) {
    std::memcpy(b.data() + kHeaderBytes + static_cast<size_t>(row) * kScreenW,
                pixels + static_cast<size_t>(kScreenH - 1 - row) * kScreenW, kScreenW);
  }
  return b;
}

std::vector<uint8_t> DrawingPageBmp() {
  Kit& k = TheKit();
  return EncodeBmp(k.pages[k.drawPage].data(), k.palette);
}

bool ExportBmp(const std::string& file, std::string* error) {
  return WriteFileSafely(file, DrawingPageBmp(), error);
}

// The layout is checked before anything is drawn, so a refused picture changes neither pixels nor
// palette. The stored indices are drawn unchanged, and the picture's own colours then replace the
// palette entries they refer to.
bool ImportImageBytes(const std::vector<uint8_t>& bytes, int x, int y, std::string* error) {
  BmpLayout l;
  if (!ReadLayout(bytes, l, error)) return false;
  // An 8-bit screen cannot show a true-colour picture.
  if (l.bits == 24) return true;
  DrawRows(TheKit(), bytes, l, x, y,
           [&](const uint8_t* row, int64_t c) { return IndexAt(row, l.bits, c); });
  uint8_t table[256][3];
  TableColours(bytes, l, table);
  // Stops at the picture's own count because the rest of table was never filled. A 16-colour
  // picture leaves entries 16 to 255 alone.
  for (int i = 0; i < l.tableEntries; ++i) SetPaletteEntry(i, table[i][0], table[i][1], table[i][2]);
  return true;
}

// The counterpart of ImportImageBytes for a caller's canvas and palette; the kit is not touched. A
// 24-bit picture returns true with both left unwritten, so a caller that must tell the cases apart
// can ask PictureBits.
bool DecodeImageBytes(const std::vector<uint8_t>& bytes, uint8_t* canvas, uint8_t palette[256][3],
                      std::string* error) {
  BmpLayout l;
  if (!ReadLayout(bytes, l, error)) return false;
  if (l.bits == 24) return true;
  CanvasRows(canvas, bytes, l, [&](const uint8_t* row, int64_t c) { return IndexAt(row, l.bits, c); });
  TableColours(bytes, l, palette);
  return true;
}

// Takes 24 and 32 bits only. The palette is fixed and the colours are fitted to it, the reverse of
// DecodeImageBytes, which takes the palette from the picture.
bool DecodeTrueColourImage(const std::vector<uint8_t>& bytes, uint8_t* canvas,
                           const uint8_t palette[256][3], std::string* error) {
  BmpLayout l;
  if (!ReadLayout(bytes, l, error, true)) return false;
  if (l.bits < 24) {
    SetError(error, "Bit type not supported");
    return false;
  }
  NearestEntry entryFor(palette);
  const int step = l.bits / 8;
  CanvasRows(canvas, bytes, l, [&](const uint8_t* row, int64_t c) {
    // Three or four bytes a pixel, blue first; the fourth byte of a 32-bit pixel is ignored.
    const uint8_t* p = row + c * step;
    return entryFor(p[2], p[1], p[0]);
  });
  return true;
}

// Returns 0 for bytes that ReadLayout refuses, else 1, 4, 8, 24 or 32, so callers can choose
// between the indexed and the true-colour functions.
int PictureBits(const std::vector<uint8_t>& bytes) {
  BmpLayout l;
  return ReadLayout(bytes, l, nullptr, true) ? l.bits : 0;
}

// Fits the colours to the kit's current palette and leaves that palette alone, so a palette meant
// for the picture must be set beforehand.
bool ImportTrueColourImage(const std::vector<uint8_t>& bytes, int x, int y, std::string* error) {
  BmpLayout l;
  if (!ReadLayout(bytes, l, error, true)) return false;
  if (l.bits < 24) {
    SetError(error, "Bit type not supported");
    return false;
  }
  Kit& k = TheKit();
  NearestEntry entryFor(k.palette);
  const int step = l.bits / 8;
  DrawRows(k, bytes, l, x, y, [&](const uint8_t* row, int64_t c) {
    const uint8_t* p = row + c * step;
    return entryFor(p[2], p[1], p[0]);
  });
  return true;
}

// The size cap applies while reading, before any header is looked at, and a failed read returns
// with nothing drawn.
bool ImportImage(const std::string& file, int x, int y, std::string* error) {
  std::vector<uint8_t> bytes;
  if (ReadFileCapped(file, kMaxPictureBytes, bytes, error) != ReadFault::kNone) return false;
  return ImportImageBytes(bytes, x, y, error);
}
