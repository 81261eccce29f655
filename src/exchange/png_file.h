// PNG pictures: 8-bit paletted ones written a band of rows at a time, and
// pictures of any common kind read for the tilesets of imported maps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/safe_files.h"

// Writes one picture in rows from the top, so a picture far larger than
// memory can be written. The palette holds 8-bit components.
class PngWriter {
 public:
  PngWriter();
  ~PngWriter();   // a picture not finished leaves the old file as it was
  bool Begin(const std::string& file, int width, int height, const uint8_t palette[256][3],
             std::string* error);
  // count rows of width palette indices, one after the other.
  bool WriteRows(const uint8_t* rows, int count, std::string* error);
  // Puts the file in place once every row was written.
  bool Finish(std::string* error) { return Complete(error) && Place(error); }
  // The two steps of Finish, for a picture that goes in place only together
  // with another file: the picture written out in full, still under its
  // scratch name; then put in place.
  bool Complete(std::string* error);
  bool Place(std::string* error);
  // The picture completed and its flushed scratch file handed over, for a
  // save that puts it in place with other files (platform/safe_files.h).
  bool Stage(StagedFile& staged, std::string* error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A whole picture in memory; `indexed` pictures keep their palette indices,
// all others are turned into 8-bit red, green, blue, alpha.
struct PngImage {
  int width = 0, height = 0;
  bool indexed = false;
  std::vector<uint8_t> pixels;          // width x height indices, or x 4 bytes
  std::vector<uint8_t> palette;         // 3 bytes an entry, indexed pictures only
};

// Reads a PNG of at most maxPixels pixels; false with the reason.
bool ReadPng(const std::string& file, int64_t maxPixels, PngImage& out, std::string* error);
