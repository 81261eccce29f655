// The user's own maps folder and its first filling with the example map.
#pragma once

#include <string>

// The example map a new maps folder gets: $ORBELIN_ATLAS_EXAMPLES, else the
// folder examples beside the program (the Windows zip), else
// share/orbelin-atlas/examples beside the folder of the program, as installed.
std::string ExampleMapFolder();

// Makes folder when it is missing and, while it holds no map data file
// (*.bin), copies in each file of examples whose name is free there: a file
// already there is never replaced. note tells the user what was done when
// the folder held no map. False with the reason when the folder cannot be
// made or a copy fails.
bool PrepareMapsFolder(const std::string& folder, const std::string& examples, std::string& note,
                       std::string& error);
