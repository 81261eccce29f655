// Loading a map's files as one set: what another editor's save puts in place
// is seen whole or not at all.
#pragma once

#include <string>

#include "model/state.h"
#include "platform/safe_files.h"

// The map file, tile sheet and palette file of map name are read while this
// editor holds the map's saving lock (so no save of another editor is part
// way through putting its files in place); while held lives, reads of those
// files give the bytes read under the lock, for the loads that follow. When
// the lock cannot be had in the few seconds a save waits, or its file cannot
// be made (a folder this user may not write), the files are read all the same.
void HoldMapSetFiles(HeldReads& held, const std::string& name);
