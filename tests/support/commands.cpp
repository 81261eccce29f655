/*
 * Runs programs through RunChild and turns the result into one status and two texts, with small
 * helpers to search a text and list a folder.
 */
#include "support/commands.h"

#include <algorithm>
#include <filesystem>

#include "support/child_process.h"

namespace fs = std::filesystem;

CommandRun RunCommand(const std::string& folder, const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment) {
  const ChildRun child = RunChild(folder, argv, false, &environment, 120);
  CommandRun run;
  // A child that timed out or was ended by a signal keeps status -1, so a test that expects an
  // ordinary exit code fails instead of reading a leftover number.
  if (!child.timedOut && child.signal == 0) run.status = child.status;
  run.out = child.out;
  run.err = child.err;
  return run;
}

CommandRun RunAtlas(const std::string& folder, const std::vector<std::string>& args) {
  std::vector<std::string> argv{ATLAS_ATLAS_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommand(folder, argv);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
