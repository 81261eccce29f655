// orbelin-atlas: the editor in a window of its own; with arguments, the
// command line of export and import, which needs no window.
#include "app/command_line.h"
#include "core/program.h"
#include "platform/backend_sdl.h"
#include "platform/kit.h"

int main(int argc, char** argv) {
  if (argc > 1) return RunCommandLine(argc, argv);
  SdlBackend backend;
  KitStart(&backend, false);
  const int status = RunProgram();
  KitStop();
  return status;
}
