/*
 * Answers questions about files and the current folder, and clears pending keys and held buttons
 * before a screen starts listening. FileExists tests a plain name directly, but for a name with *
 * or ? it walks the folder until one entry passes both WildMatch and IsPlainFile. Folder errors
 * count as nothing found instead of being thrown.
 */
#include "screens/dos_helpers.h"

#include <filesystem>
#include <system_error>

#include "platform/kit.h"

namespace fs = std::filesystem;

namespace {

// * matches any run of characters, ? any one character.
bool WildMatch(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  // The star first stands for nothing, then takes one character more at each retry: "*.bin"
  // against "a.bin" fails at 'a', takes it, and then matches ".bin".
  if (*pattern == '*')
    return WildMatch(pattern + 1, name) || (*name != '\0' && WildMatch(pattern, name + 1));
  if (*name == '\0') return false;
  return (*pattern == '?' || *pattern == *name) && WildMatch(pattern + 1, name + 1);
}

bool IsPlainFile(const fs::path& path) {
  std::error_code ec;
  std::string leaf = path.filename().string();
  if (leaf.empty() || leaf[0] == '.') return false;   // hidden
  return fs::is_regular_file(path, ec);
}

}  // namespace

int FileExists(const std::string& name) {
  if (name.empty()) return 0;
  fs::path path(name);
  std::string leaf = path.filename().string();
  if (leaf.find_first_of("*?") == std::string::npos) return IsPlainFile(path) ? -1 : 0;

  fs::path folder = path.parent_path();
  // A bare pattern has no folder part, so the current folder is searched.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return 0;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return 0;
    std::string candidate = it->path().filename().string();
    if (WildMatch(leaf.c_str(), candidate.c_str()) && IsPlainFile(it->path())) return -1;
  }
  return 0;
}

std::string CurrentDirectory() {
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  return ec ? std::string() : here.string();
}

int ShiftState() { return KeyShiftState(); }

void WaitButtonsUp() {
  do {
    MousePoll();
  } while (MouseButtons() != 0);
}

void DiscardKeys() {
  while (ReadKey() != -1) {
  }
}
