// This editor's lock on the map it has open, so that a second editor working
// on the same map in the same folder is told so. Telling is all it does.
#pragma once

#include <string>

// Takes the lock of map name, letting go of the map held before; tells the
// user when another editor has that map open. Reopening the same map is quiet.
void TakeMapLock(const std::string& name);

// Before the map's files are replaced: true to go on. Asks the user when
// another editor has the map open.
bool MaySaveOverOtherEditor(const std::string& name);
