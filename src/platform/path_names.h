// What stands between the folders of a path on this system: '/' everywhere,
// and on Windows '\' too, as its own programs and users write paths.
#pragma once

extern const char* const kFolderSeparators;
