// Files of the map that loading refused (damaged, too large, unreadable) or
// could only take in part (a true-colour sheet matched to the palette). They
// stay on disk untouched; a save that replaces one keeps it under a backup
// name first, so no single key press destroys what may still be the user's work.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "model/state.h"
#include "platform/safe_files.h"

inline bool WasRefused(const State& s, const std::string& file) {
  return std::find(s.RefusedFiles.begin(), s.RefusedFiles.end(), file) != s.RefusedFiles.end();
}

inline void NoteRefusedFile(State& s, const std::string& file) {
  if (!WasRefused(s, file)) s.RefusedFiles.push_back(file);
}

// After a save replaced it: the file on disk is the program's own again.
inline void ForgetRefusedFile(State& s, const std::string& file) {
  s.RefusedFiles.erase(std::remove(s.RefusedFiles.begin(), s.RefusedFiles.end(), file),
                       s.RefusedFiles.end());
}

// "FILE.orig", or "FILE.orig2", "FILE.orig3", ... when taken: the first name
// beside file that nothing (not even a dangling link) holds.
inline std::string FreeBackupName(const std::string& file) {
  for (int n = 1;; ++n) {
    std::string name = file + ".orig" + (n == 1 ? "" : std::to_string(n));
    if (!NameTaken(name)) return name;
  }
}
