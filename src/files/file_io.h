// Whole-file reading and writing for the map's own files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes to a temporary name in the same folder and renames it over the old
// file, so a failure never leaves half a file. false with the reason in error.
bool WriteFileAtomically(const std::string& file, const std::vector<uint8_t>& bytes,
                         std::string* error);

// Reads at most limit + 1 bytes, so a caller can tell a file that is too long
// without reading all of it. false with the reason in error.
bool ReadFileBytes(const std::string& file, size_t limit, std::vector<uint8_t>& bytes,
                   std::string* error);
