// The question before a save replaces files that belong to another user.
#pragma once

#include <string>
#include <vector>

// True when the save may go on: every one of files keeps its owner, or the
// user chose SAVE when told that saving makes the first other user's file
// theirs. CANCEL (Esc) says false.
bool MayTakeFilesOver(const std::vector<std::string>& files);
