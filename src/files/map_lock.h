// This editor's lock on the map it has open, so that a second editor working
// on the same map in the same folder can be told so. Telling is all it is for.
#pragma once

#include <string>

// Takes the lock of map name, letting go of the map held before. True when
// another editor has that map open; reopening the same map gives false.
bool TakeMapLock(const std::string& name);

// Before the map's files are replaced: true when another editor has the map
// open, which the user should be asked about.
bool MapOpenElsewhere(const std::string& name);
