/*
 * Runs the replay program on a script in a folder of the test case's own and judges what it wrote
 * there. FreshFolder has to come first, since RunReplay writes its script into a folder that must
 * already exist. Screenshots come back through ReadBmp8 as palette indices, which TextShownAt and
 * BoxShown compare with the kit's own glyphs. In the other direction MapFileBytes and BmpBytes
 * build input files byte by byte, for WriteBytes to store.
 */
#include "support/replay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "screens/button_box.h"
#include "support/child_process.h"
#include "platform/kit_font.h"

namespace fs = std::filesystem;

const char* const kOpenBlank = "key Enter\nkey Enter\n";

namespace {

constexpr int kTimeoutSeconds = 120;

// Does no bounds check: the caller must know that at + 3 lies inside b. Each byte is widened to
// uint32_t first, so shifting the top one by 24 cannot run into an int's sign bit.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

namespace {

// ctest runs the cases of one suite in parallel processes, so a folder name
// given by a test is made unique by the case running it.
std::string CaseSuffix() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // With no case running there is no name to add, and the folder keeps the plain name it was
  // given.
  if (info == nullptr) return "";
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Names of parameterised cases contain slashes, which would make nested folders:
  // "Grains/MapTest.Opens/0" becomes "Grains_MapTest.Opens_0". The cast matters because isalnum is
  // undefined for negative chars.
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') c = '_';
  }
  return "-" + name;
}

}  // namespace

std::string FreshFolder(const std::string& name) {
  const fs::path folder = fs::path(ATLAS_REPLAY_BINARY).parent_path() / "Testing" / "scenario" /
                          (name + CaseSuffix());
  // On a first run the folder is missing, so the iterator only sets ec and the loop is skipped.
  // Later calls overwrite ec, so the check at the end judges create_directories alone.
  std::error_code ec;
  // An earlier run's read-only files too: Windows removes none.
  for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
    // Links are left out because permissions follows them and would change a target that may lie
    // outside this folder.
    if (!e.is_symlink(ec)) fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add, ec);
  }
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  EXPECT_FALSE(ec) << "cannot make " << folder << ": " << ec.message();
  return fs::absolute(folder).generic_string();
}

ReplayRun RunReplay(const std::string& folder, const std::string& script,
                    const std::vector<std::string>& args) {
  ReplayRun run;
  {
    // The inner block closes the stream before the child starts, so no part of the script is still
    // sitting in the buffer when it is read.
    std::ofstream out(Utf8Path(folder + "/script.txt"), std::ios::binary);
    out << script;
    if (!out) {
      run.output = "RunReplay: cannot write " + folder + "/script.txt";
      return run;
    }
  }
  std::vector<std::string> argv{ATLAS_REPLAY_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back("script.txt");
  const ChildRun child = RunChild(folder, argv, true, nullptr, kTimeoutSeconds);
  run.output = child.out + child.err;
  if (child.timedOut) {
    run.output += "\nRunReplay: no end after " + std::to_string(kTimeoutSeconds) +
                  " s; the run was killed\n";
  } else if (child.signal != 0) {
    // The shell's convention, which keeps a signal apart from small exit codes: signal 9 gives
    // 137.
    run.status = 128 + child.signal;
    run.output += "\nRunReplay: killed by signal " + std::to_string(child.signal) + "\n";
  } else {
    run.status = child.status;
  }
  return run;
}

bool ReadBmp8(const std::string& file, Picture& out) {
  const std::vector<uint8_t> b = ReadBytes(file);
  // 54 bytes are the 14-byte file header plus the 40-byte info header, so every fixed offset read
  // below is in range.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  const uint32_t dataAt = Le32(b, 10);
  const uint32_t headerSize = Le32(b, 14);
  const int32_t width = static_cast<int32_t>(Le32(b, 18));
  const int32_t rawHeight = static_cast<int32_t>(Le32(b, 22));
  if (Le16(b, 28) != 8 || Le32(b, 30) != 0) return false;
  // The limits also make the negation below harmless, as the lowest int32_t has no positive
  // counterpart.
  if (width <= 0 || width > 65536 || rawHeight == 0 || rawHeight < -65536 || rawHeight > 65536) {
    return false;
  }
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  uint32_t colours = Le32(b, 46);
  // Zero stands for a full table of 256. Larger counts are cut to 256, the size of Picture's
  // palette.
  if (colours == 0 || colours > 256) colours = 256;
  const size_t tableAt = 14 + size_t{headerSize};
  if (tableAt + size_t{colours} * 4 > b.size()) return false;
  // Rows are padded to a multiple of 4 bytes: width 50 takes 52, width 800 stays 800.
  const size_t stride = (static_cast<size_t>(width) + 3) / 4 * 4;
  if (size_t{dataAt} + stride * static_cast<size_t>(height) > b.size()) return false;

  Picture p;
  p.width = width;
  p.height = height;
  for (uint32_t i = 0; i < colours; ++i) {
    // The file stores blue, green, red and a spare byte, so the order is turned round here.
    p.palette[i][0] = b[tableAt + i * 4 + 2];
    p.palette[i][1] = b[tableAt + i * 4 + 1];
    p.palette[i][2] = b[tableAt + i * 4 + 0];
  }
  p.pixels.resize(static_cast<size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    // A positive height means bottom row first: with 600 rows, row 0 of the picture is file row
    // 599.
    const int fileRow = topDown ? row : height - 1 - row;
    const uint8_t* src = b.data() + dataAt + stride * static_cast<size_t>(fileRow);
    std::copy(src, src + width, p.pixels.begin() + static_cast<ptrdiff_t>(row) * width);
  }
  // Assigned only once everything has passed, so a refused file leaves out as it was.
  out = std::move(p);
  return true;
}

int PixelAt(const Picture& p, int x, int y) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return -1;
  return p.pixels[static_cast<size_t>(y) * p.width + x];
}

fs::path Utf8Path(const std::string& name) { return fs::path(std::u8string(name.begin(), name.end())); }

std::vector<uint8_t> ReadBytes(const std::string& file) {
  std::ifstream in(Utf8Path(file), std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(Utf8Path(file), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << file;
}

bool TextShownAt(const Picture& p, int x, int y, const std::string& text, int fg, int bg) {
  const int width = 8 * static_cast<int>(text.size());
  if (x < 0 || y < 0 || x + width > p.width || y + 16 > p.height) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast keeps characters above 127 from becoming negative indices.
    const uint8_t* glyph = kFontGlyphs[static_cast<uint8_t>(text[i])];
    for (int row = 0; row < 16; ++row) {
      for (int col = 0; col < 8; ++col) {
        // The highest bit of a glyph byte is its leftmost pixel.
        const bool ink = (glyph[row] & (0x80 >> col)) != 0;
        const int want = ink ? fg : bg;
        if (want < 0) continue;
        if (PixelAt(p, x + 8 * static_cast<int>(i) + col, y + row) != want) return false;
      }
    }
  }
  return true;
}

std::string ExampleFolder() { return ATLAS_SOURCE_DIR "/examples"; }

::testing::AssertionResult BoxShown(const Picture& p, const std::vector<std::string>& givenLines) {
  std::vector<std::string> lines;
  for (const std::string& l : givenLines) lines.push_back(FitBoxLine(l));
  // Width in characters: at least 20, otherwise the longest line plus 2.
  size_t w = 20;
  for (const std::string& l : lines) w = std::max(w, l.size() + 2);
  const int width = static_cast<int>(8 * w), height = static_cast<int>(16 * lines.size() + 32);
  // One line of up to 18 characters gives a box of 160 x 48, so x is 320 + 10 = 330, top is 276
  // and the text starts at y 286.
  const int x = static_cast<int>(std::nearbyint((800.0f - static_cast<float>(width)) / 2.0f)) + 10;
  const int top = static_cast<int>(std::nearbyint((600.0f - static_cast<float>(height)) / 2.0f));
  for (size_t i = 1; i <= lines.size(); ++i) {
    if (!TextShownAt(p, x, top + 16 * static_cast<int>(i) - 6, lines[i - 1], 4, 3))
      return ::testing::AssertionFailure() << "line " << i << " \"" << lines[i - 1] << "\" not shown";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult BoxShown(const std::string& shot, const std::vector<std::string>& lines) {
  Picture p;
  if (!ReadBmp8(shot, p)) return ::testing::AssertionFailure() << "no picture " << shot;
  return BoxShown(p, lines);
}

std::vector<uint8_t> MapFileBytes(const std::vector<int16_t>& header,
                                  const std::vector<int16_t>& cells) {
  std::vector<int16_t> words(20, 0);
  for (size_t i = 0; i < header.size() && i < 20; ++i) words[i] = header[i];
  words.insert(words.end(), cells.begin(), cells.end());
  // Counts the words but not the 7-byte block header. A 32 x 24 map has 20 + 768 * 3 = 2324 words,
  // so 4648 bytes, stored as 0x28, 0x12. Two bytes hold at most 65535, so larger maps do not fit
  // this form.
  const size_t length = 2 * words.size();
  std::vector<uint8_t> b{0xFD, 0, 0, 0, 0, static_cast<uint8_t>(length & 0xFF),
                         static_cast<uint8_t>(length >> 8 & 0xFF)};
  for (int16_t w : words) {
    b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) & 0xFF));
    b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
  }
  return b;
}

std::vector<int16_t> PlainCells(int n) {
  std::vector<int16_t> c;
  for (int i = 0; i < n; ++i) c.insert(c.end(), {1, 0, 0});
  return c;
}

namespace {
// Lowest byte first: 1078 in 4 bytes becomes 36 04 00 00 in hex.
void PutLe(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i) & 0xFF));
}
}  // namespace

std::vector<uint8_t> BmpBytes(const Picture& p, int bits) {
  const uint32_t table = bits == 8 ? 1024 : 0;
  // For 24 bits a width of 50 needs 150 bytes, padded to 152.
  const uint32_t stride = (static_cast<uint32_t>(p.width) * static_cast<uint32_t>(bits / 8) + 3) / 4 * 4;
  const uint32_t dataAt = 54 + table, size = stride * static_cast<uint32_t>(p.height);
  std::vector<uint8_t> b{'B', 'M'};
  PutLe(b, dataAt + size, 4);
  PutLe(b, 0, 4);
  PutLe(b, dataAt, 4);
  PutLe(b, 40, 4);
  PutLe(b, static_cast<uint32_t>(p.width), 4);
  PutLe(b, static_cast<uint32_t>(p.height), 4);
  PutLe(b, 1, 2);
  PutLe(b, static_cast<uint32_t>(bits), 2);
  PutLe(b, 0, 4);
  PutLe(b, size, 4);
  // The third of these zeros is the colour count, which ReadBmp8 takes as 256, matching the full
  // table written next.
  for (int i = 0; i < 4; ++i) PutLe(b, 0, 4);
  for (uint32_t i = 0; i < table / 4; ++i) {
    b.insert(b.end(), {p.palette[i][2], p.palette[i][1], p.palette[i][0], 0});
  }
  for (int row = p.height - 1; row >= 0; --row) {
    const size_t start = b.size();
    for (int x = 0; x < p.width; ++x) {
      const uint8_t index = p.pixels[static_cast<size_t>(row) * p.width + x];
      if (bits == 8) {
        b.push_back(index);
      } else {
        b.insert(b.end(), {p.palette[index][2], p.palette[index][1], p.palette[index][0]});
        if (bits == 32) b.push_back(0);
      }
    }
    // Pads from this row's own start, so each row fills exactly one stride.
    b.resize(start + stride, 0);
  }
  return b;
}
