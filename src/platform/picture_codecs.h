// The bytes of BMP pictures and palette text files, in buffers of the
// caller's: nothing of the kit (platform/kit.h draws and reads them on its
// pages). Palettes are 256 x red, green, blue, 6 bits each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// --- palette text files: 256 lines of red, green, blue ---------------------
// A palette file is 256 short lines; larger files are refused unread.
constexpr size_t kMaxPaletteTextBytes = 64 * 1024;
// The colours of a palette text file into palette; false with a message in
// error when the file cannot be read, and a file that is short or holds
// non-numbers leaves palette as it was.
bool ReadPaletteText(const std::string& file, uint8_t palette[256][3], std::string* error = nullptr);
// The text of a palette file for palette.
std::vector<uint8_t> EncodePaletteText(const uint8_t palette[256][3]);
// A 6-bit register value as the 8-bit component the picture files store
// (63 -> 255, 10 -> 41).
uint8_t EightBitComponent(uint8_t sixBit);

// --- BMP pictures ------------------------------------------------------------
// A larger file is refused without being read.
constexpr size_t kMaxPictureBytes = 14 + 124 + 256 * 4 + 800 * 600 * 4;  // 32 bits a pixel
// The 800 x 600 8-bit BMP (481,078 bytes) of pixels and palette.
std::vector<uint8_t> EncodeBmp(const uint8_t* pixels, const uint8_t palette[256][3]);
// Bits per pixel of a picture whose headers and bytes agree (1, 4, 8, 24 or
// 32), else 0.
int PictureBits(const std::vector<uint8_t>& bytes);
// A 1-, 4- or 8-bit picture at (0, 0) onto canvas, 800 x 600 indices: its
// colour table goes into palette. False with the message ("Unknown type.",
// "Bit type not supported", or a short description); safe for any bytes.
bool DecodeImageBytes(const std::vector<uint8_t>& bytes, uint8_t* canvas, uint8_t palette[256][3],
                      std::string* error = nullptr);
// A 24- or 32-bit picture at (0, 0) onto canvas, every pixel as the entry of
// palette nearest its colour.
bool DecodeTrueColourImage(const std::vector<uint8_t>& bytes, uint8_t* canvas,
                           const uint8_t palette[256][3], std::string* error = nullptr);
