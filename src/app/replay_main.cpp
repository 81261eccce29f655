// orbelin-replay [--no-xms] SCRIPT [--maps-folder[=DIR]] [PATH]: the whole
// program, headless, driven by a script, in the folder and on the map the
// editor's start arguments choose. Status 2 for a usage or script error, or
// start arguments refused, else the program's own.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/start_place.h"
#include "core/program.h"
#include "platform/backend_headless.h"
#include "platform/kit.h"
#include "platform/program_arguments.h"
#include "platform/safe_files.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: orbelin-replay [--no-xms] SCRIPT [--maps-folder[=DIR]] [PATH]\n");
  return 2;
}

constexpr size_t kMaxScriptBytes = 256u << 20;   // far beyond any script a test writes

bool ReadText(const std::string& file, std::string& text, std::string& why) {
  std::vector<uint8_t> bytes;
  if (ReadFileCapped(file, kMaxScriptBytes, bytes, &why) != ReadFault::kNone) return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace

int main(int rawCount, char** rawValues) {
  ProgramArguments args(rawCount, rawValues);
  const int argc = args.Count();
  char** argv = args.Values();
  bool noXms = false;
  std::string script;
  std::vector<std::string> start;   // the editor's own start arguments
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--no-xms") {
      noXms = true;
    } else if (arg.rfind("--maps-folder", 0) == 0) {
      start.push_back(arg);
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "orbelin-replay: unknown option %s\n", arg.c_str());
      return Usage();
    } else if (script.empty()) {
      script = arg;
    } else {
      start.push_back(arg);
    }
  }
  if (script.empty()) return Usage();

  std::string text, why;
  if (!ReadText(script, text, why)) {
    std::fprintf(stderr, "orbelin-replay: %s\n", why.c_str());
    return 2;
  }
  std::vector<ReplayStep> steps;
  ScriptError error;
  if (!ParseReplayScript(text, steps, error)) {
    std::fprintf(stderr, "orbelin-replay: %s:%d: %s\n", script.c_str(), error.line,
                 error.message.c_str());
    return 2;
  }

  // The script is read first: its name is one of the folder the run began in.
  std::string map;
  if (GoToStartPlace("orbelin-replay", start, map) != 0) return Usage();

  HeadlessBackend backend(steps);
  KitStart(&backend, noXms);
  const int status = RunProgram(map);
  KitStop();
  return status;
}
