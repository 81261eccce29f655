// Running orbelin-atlas and outside programs in a folder, and reading what
// they said.
#pragma once

#include <string>
#include <vector>

struct CommandRun {
  int status = -1;   // exit status; -1 when it did not end normally
  std::string out, err;
};

// Runs argv in folder with only the environment given (no DISPLAY, so no
// window can open), stdout and stderr kept apart. Killed after two minutes.
CommandRun RunCommand(const std::string& folder, const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment = {"PATH=/usr/bin:/bin"});
// orbelin-atlas ARGS in folder.
CommandRun RunAtlas(const std::string& folder, const std::vector<std::string>& args);

// Whether text holds part, as a run's output is checked.
bool Contains(const std::string& text, const std::string& part);

// Every file name in folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);
