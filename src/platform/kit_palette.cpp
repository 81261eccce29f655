// The colour registers and the palette text files.
#include <array>

#include "platform/kit_internal.h"
#include "platform/safe_files.h"

namespace {

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// 0..9 as "0" and the digit, 10..63 as a blank and two digits.
std::string Field(int v) {
  return v < 10 ? "0" + std::to_string(v) : " " + std::to_string(v);
}

// One item of the reader: leading blanks, tabs and line feeds skipped; a
// quoted item runs to the closing quote, any other to a comma or the line end
// with its trailing blanks removed. false at the end of the file.
bool NextItem(const std::vector<uint8_t>& b, size_t& at, std::string& item) {
  while (at < b.size() && (b[at] == ' ' || b[at] == '\t' || b[at] == '\n')) ++at;
  if (at >= b.size()) return false;
  item.clear();
  auto atEnd = [&](size_t i) { return i >= b.size() || b[i] == ',' || b[i] == '\r' || b[i] == '\n'; };
  if (b[at] == '"') {
    ++at;
    while (at < b.size() && b[at] != '"') item += static_cast<char>(b[at++]);
    if (at < b.size()) ++at;
    while (!atEnd(at)) ++at;  // the rest up to the separator belongs to nothing
  } else {
    while (!atEnd(at)) item += static_cast<char>(b[at++]);
    while (!item.empty() && item.back() == ' ') item.pop_back();
  }
  if (at < b.size()) ++at;  // the separator
  return true;
}

// The decimal number after the leading blanks of characters first..last
// (1-based) of the item; false when there is none.
bool PieceValue(const std::string& item, size_t first, size_t last, int& value) {
  std::string piece = first <= item.size() ? item.substr(first - 1, last - first + 1) : "";
  size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) negative = piece[i++] == '-';
  if (i >= piece.size() || piece[i] < '0' || piece[i] > '9') return false;
  value = 0;
  while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9') value = value * 10 + (piece[i++] - '0');
  if (negative) value = -value;
  return true;
}

}  // namespace

void SetPaletteEntry(int index, int red, int green, int blue) {
  Kit& k = TheKit();
  uint8_t* entry = k.palette[index & 0xFF];
  // The colour registers hold 6 bits; higher bits are lost as on the hardware.
  uint8_t rgb[3] = {static_cast<uint8_t>(red & 63), static_cast<uint8_t>(green & 63),
                    static_cast<uint8_t>(blue & 63)};
  if (entry[0] == rgb[0] && entry[1] == rgb[1] && entry[2] == rgb[2]) return;
  entry[0] = rgb[0];
  entry[1] = rgb[1];
  entry[2] = rgb[2];
  k.repaintAll = true;
}

void GetPaletteEntry(int index, int& red, int& green, int& blue) {
  const uint8_t* entry = TheKit().palette[index & 0xFF];
  red = entry[0];
  green = entry[1];
  blue = entry[2];
}

std::vector<uint8_t> EncodePaletteText(const uint8_t palette[256][3]) {
  std::string text;
  for (int i = 0; i < 256; ++i)
    text += Field(palette[i][0]) + " " + Field(palette[i][1]) + " " + Field(palette[i][2]) + "\r\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> EncodePaletteText() { return EncodePaletteText(TheKit().palette); }

bool SavePaletteText(const std::string& file, std::string* error) {
  return WriteFileSafely(file, EncodePaletteText(), error);
}

bool ReadPaletteText(const std::string& file, uint8_t palette[256][3], std::string* error) {
  std::vector<uint8_t> bytes;
  if (ReadFileCapped(file, kMaxPaletteTextBytes, bytes, error) != ReadFault::kNone) {
    return false;
  }
  // Everything is read first, so a bad file leaves the palette as it was.
  std::array<std::array<int, 3>, 256> entries{};
  size_t at = 0;
  std::string item;
  static const char* const kNames[3] = {"red", "green", "blue"};
  static const size_t kFirst[3] = {1, 4, 8}, kLast[3] = {3, 6, 10};
  for (int i = 0; i < 256; ++i) {
    if (!NextItem(bytes, at, item)) {
      SetError(error, "Palette file " + file + " holds only " + std::to_string(i) +
                          " of its 256 colours");
      return false;
    }
    for (int c = 0; c < 3; ++c) {
      if (!PieceValue(item, kFirst[c], kLast[c], entries[i][c])) {
        SetError(error, "Palette file " + file + " is damaged: colour " + std::to_string(i) +
                            " has no number for " + kNames[c]);
        return false;
      }
    }
  }
  // As the colour registers keep them: 6 bits.
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) palette[i][c] = static_cast<uint8_t>(entries[i][c] & 63);
  return true;
}

bool LoadPaletteText(const std::string& file, std::string* error) {
  uint8_t palette[256][3];
  if (!ReadPaletteText(file, palette, error)) return false;
  for (int i = 0; i < 256; ++i) SetPaletteEntry(i, palette[i][0], palette[i][1], palette[i][2]);
  return true;
}
