// orbelin-atlas: the editor in a window of its own.
#include "core/program.h"
#include "platform/backend_sdl.h"
#include "platform/kit.h"

int main() {
  SdlBackend backend;
  KitStart(&backend, false);
  const int status = RunProgram();
  KitStop();
  return status;
}
