/*
 * Answers file questions through Fs() and passes keyboard and mouse questions on to the kit. A
 * name without wildcards is inspected directly; one with them has its folder listed, and the
 * entries go through WildMatch and then IsPlainFile until one passes both. Nothing is remembered
 * between calls.
 */
#include "platform/dos_helpers.h"

#include <vector>

#include "platform/file_system.h"
#include "platform/kit.h"
#include "platform/path_names.h"

namespace {

// * matches any run of characters, ? any one character.
bool WildMatch(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  // A star first stands for nothing, then takes one character and stays in the pattern: "*.m" on
  // "a.m" takes the "a", then matches ".m".
  if (*pattern == '*')
    return WildMatch(pattern + 1, name) || (*name != '\0' && WildMatch(pattern, name + 1));
  if (*name == '\0') return false;
  return (*pattern == '?' || *pattern == *name) && WildMatch(pattern + 1, name + 1);
}

bool IsPlainFile(const std::string& path, const std::string& leaf) {
  if (leaf.empty() || leaf[0] == '.') return false;   // hidden
  return Fs().Inspect(path, true).kind == FsKind::kRegular;
}

}  // namespace

int FileExists(const std::string& name) {
  if (name.empty()) return 0;
  size_t slash = name.find_last_of(kFolderSeparators);
  std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  if (leaf.find_first_of("*?") == std::string::npos) return IsPlainFile(name, leaf) ? -1 : 0;

  // A slash at index 0 would leave an empty folder name, so the root is spelled out.
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0                ? std::string("/")
                                                         : name.substr(0, slash);
  std::vector<std::string> names;
  if (!Fs().ListFolder(folder, names, nullptr)) return 0;
  for (const std::string& candidate : names) {
    if (!WildMatch(leaf.c_str(), candidate.c_str())) continue;
    std::string path = folder;
    path.append("/").append(candidate);
    if (IsPlainFile(path, candidate)) return -1;
  }
  return 0;
}

std::string CurrentDirectory() { return Fs().CurrentFolder(); }

int ShiftState() { return KeyShiftState(); }

void WaitButtonsUp() {
  for (;;) {
    MousePoll();
    // Tested before waiting, so with no button down it returns without needing any input.
    if (MouseButtons() == 0) return;
    AwaitInput();
  }
}

void DiscardKeys() {
  while (ReadKey() != -1) {
  }
}
