// Where the editor starts work: the current folder, the map's data file or
// the folder named on the command line, or the user's own maps folder.
#pragma once

#include <string>
#include <vector>

// Reads the start arguments, [--maps-folder[=DIR]] [PATH], moves into the
// folder to work in and sets map to the map to open there (empty: the one
// default.map names). PATH is a map's data file NAME.bin or a folder; given
// with --maps-folder too (as a file manager does), PATH is opened. Returns 0,
// or 2 after saying why on standard error (each line starting with program),
// having left the current folder as it was.
int GoToStartPlace(const std::string& program, const std::vector<std::string>& args,
                   std::string& map);
