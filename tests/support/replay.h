// Running orbelin-replay from tests, and reading what it wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct ReplayRun {
  int status = -1;      // exit status; -1 after a timeout, 128 + n after signal n
  std::string output;   // standard output and standard error, interleaved
};

// An empty folder Testing/scenario/<name> in the build tree, made anew.
std::string FreshFolder(const std::string& name);

// Writes script to folder/script.txt and runs orbelin-replay [args] script.txt
// in folder. A run longer than 120 s is killed: status -1 and a note in output.
ReplayRun RunReplay(const std::string& folder, const std::string& script,
                    const std::vector<std::string>& args = {});

// An 8-bit BMP as stored in the file.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;     // palette indices, top row first
  uint8_t palette[256][3] = {};    // 8-bit red, green, blue as stored
};

// False when the file is missing or not an uncompressed 8-bit BMP.
bool ReadBmp8(const std::string& file, Picture& out);

// The palette index at (x, y); -1 outside the picture.
int PixelAt(const Picture& p, int x, int y);

// A UTF-8 name as a path. Windows reads a plain string in the user's code
// page; the tests' names, as the program's, are UTF-8.
std::filesystem::path Utf8Path(const std::string& name);

// Whole files; ReadBytes gives an empty vector for a missing file.
std::vector<uint8_t> ReadBytes(const std::string& file);

// A map data file image written independently of the program: the 7-byte
// block header, the given header words (the rest of the 20 are 0) and the
// given cell words.
std::vector<uint8_t> MapFileBytes(const std::vector<int16_t>& header,
                                  const std::vector<int16_t>& cells);
// n cell records of terrain 1, no roads, no rivers.
std::vector<int16_t> PlainCells(int n);
void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes);

// An uncompressed BMP image written independently of the program, rows
// stored bottom-up. bits 8: p's palette and indices. bits 24 or 32: each
// pixel in the colour its index has in p's palette.
std::vector<uint8_t> BmpBytes(const Picture& p, int bits = 8);

// True when text, drawn with the kit's font at (x, y) in colour fg on bg,
// is what the picture shows there. A negative fg or bg leaves those pixels
// out of the comparison. False when the text does not fit the picture.
bool TextShownAt(const Picture& p, int x, int y, const std::string& text, int fg, int bg);

// Whether a picture shows a button box with exactly these message lines, laid
// out and fitted as the box lays them out.
::testing::AssertionResult BoxShown(const Picture& p, const std::vector<std::string>& lines);
::testing::AssertionResult BoxShown(const std::string& shot, const std::vector<std::string>& lines);

// The example map shipped with the sources.
std::string ExampleFolder();

// Start of a script in an empty folder: closes the "Map Data File Not Found"
// box and the credits box.
extern const char* const kOpenBlank;
