// orbelin-atlas: the editor in a window of its own, in the folder and on the
// map its arguments choose; export, import, help and version are the command
// line, which needs no window.
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/start_place.h"
#include "core/program.h"
#include "platform/backend_sdl.h"
#include "platform/kit.h"
#include "platform/program_arguments.h"

int main(int argc, char** argv) {
  ProgramArguments words(argc, argv);
  argc = words.Count();
  argv = words.Values();
  if (argc > 1 && IsCommandLine(argv[1])) return RunCommandLine(argc, argv);
  std::string map;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int refused = GoToStartPlace("orbelin-atlas", args, map);
  if (refused != 0) return refused;
  SdlBackend backend;
  KitStart(&backend, false);
  const int status = RunProgram(map);
  KitStop();
  return status;
}
