// Whole-file reading and writing for the kit's file formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes through a new temporary file in the same folder renamed over the old
// one, so a failure never leaves half a file. false with the reason in error.
bool WriteFileAtomic(const std::string& file, const std::vector<uint8_t>& bytes,
                     std::string* error);

// Reads the whole file; false with the reason in error.
bool ReadWholeFile(const std::string& file, std::vector<uint8_t>& bytes, std::string* error);
