// The save journal's text: a first line, one line a file, a last line.
#include "files/save_journal.h"

#include "platform/safe_files.h"

namespace {

// Turns a save's entries into tab-separated lines and back. Decoding checks the frame first, then
// each line's three fields, tying both scratch names to the file they stand beside.
const char* const kFirstLine = "orbelin-atlas save journal";
const char* const kLastLine = "end";

// Empty pieces are kept: "end\n" gives "end" and "", which is how DecodeJournal can tell that the
// last line was finished.
std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    size_t end = text.find(separator, at);
    parts.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return parts;
    at = end + 1;
  }
}

bool OurScratchOf(const std::string& name, ScratchKind kind, const std::string& file) {
  ScratchKind found;
  int pid = 0;
  std::string of;
  return ParseScratchName(name, found, pid, of) && found == kind && of == file;
}

}  // namespace

std::vector<uint8_t> EncodeJournal(const std::vector<JournalEntry>& entries) {
  std::string text = std::string(kFirstLine) + "\n";
  for (const JournalEntry& e : entries) {
    text += e.file + "\t" + e.scratch + "\t" + (e.oldCopy.empty() ? "-" : e.oldCopy) + "\n";
  }
  text += std::string(kLastLine) + "\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

bool DecodeJournal(const std::vector<uint8_t>& bytes, std::vector<JournalEntry>& entries) {
  entries.clear();
  std::vector<std::string> lines = SplitOn(std::string(bytes.begin(), bytes.end()), '\n');
  // The first line, the last line and the empty piece after its line end.
  if (lines.size() < 3 || lines.front() != kFirstLine || lines.back() != "" ||
      lines[lines.size() - 2] != kLastLine) {
    return false;
  }
  // With one entry there are 4 pieces, so only i = 1 runs: 1 + 2 < 4, but 2 + 2 is not.
  for (size_t i = 1; i + 2 < lines.size(); ++i) {
    std::vector<std::string> f = SplitOn(lines[i], '\t');
    // A refusal here or below can leave earlier entries in the list, so callers must go by the
    // result.
    if (f.size() != 3 || !IsPlainFileName(f[0])) return false;
    if (!OurScratchOf(f[1], ScratchKind::kNew, f[0])) return false;
    if (f[2] != "-" && !OurScratchOf(f[2], ScratchKind::kOld, f[0])) return false;
    entries.push_back({f[0], f[1], f[2] == "-" ? "" : f[2]});
  }
  // A first and last line with nothing between them is refused too.
  return !entries.empty();
}
