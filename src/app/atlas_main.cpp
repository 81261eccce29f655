// orbelin-atlas: the editor in a window of its own; with arguments, the
// command line of export and import, which needs no window.
#include "app/command_line.h"
#include "core/program.h"
#include "platform/backend_sdl.h"
#include "platform/kit.h"
#include "platform/program_arguments.h"

int main(int argc, char** argv) {
  ProgramArguments args(argc, argv);
  if (args.Count() > 1) return RunCommandLine(args.Count(), args.Values());
  SdlBackend backend;
  KitStart(&backend, false);
  const int status = RunProgram();
  KitStop();
  return status;
}
