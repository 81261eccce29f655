#include "platform/program_folder.h"

#include <SDL.h>

std::string ProgramFolder() {
  // Needs no SDL_Init, so the command line may ask too.
  char* base = SDL_GetBasePath();
  if (base == nullptr) return "";
  std::string folder = base;
  SDL_free(base);
  return folder;
}
