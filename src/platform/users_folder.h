// Where a user's own maps live when no folder is named: the place each
// system keeps a user's program data in.
#pragma once

#include <string>

// Linux: $XDG_DATA_HOME/orbelin-atlas, or ~/.local/share/orbelin-atlas when
// XDG_DATA_HOME is unset or not an absolute path. Windows: %APPDATA%\Orbelin
// Atlas. Empty when the environment names no such place.
std::string UsersMapsFolder();

// Why UsersMapsFolder() is empty, for the user.
std::string WhyNoUsersMapsFolder();
