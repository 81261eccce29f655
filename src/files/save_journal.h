// The journal of a save: which scratch file goes over which file, and where
// the old file's copy lies. Used only by the save set and its recovery.
//
//   orbelin-atlas save journal
//   maptiles.bin<TAB>.atlas-new-812-0-maptiles.bin<TAB>.atlas-old-812-0-maptiles.bin
//   new.bmp<TAB>.atlas-new-812-0-new.bmp<TAB>-          (no old file)
//   end
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct JournalEntry {
  std::string file, scratch, oldCopy;   // oldCopy empty: there was no old file
};

std::vector<uint8_t> EncodeJournal(const std::vector<JournalEntry>& entries);
// False for anything but a whole journal whose names are all ours and plain.
bool DecodeJournal(const std::vector<uint8_t>& bytes, std::vector<JournalEntry>& entries);
