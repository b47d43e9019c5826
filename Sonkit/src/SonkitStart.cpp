#include "SonkitStart.h"

#include "CEBLog.h"
#include "CSoContext.h"

#include <SDL.h>

namespace {

bool g_Initialized = false;

} // namespace

bool sonkitInitialize(int *argc, char ***argv) {
  if (g_Initialized)
    return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    CEBLog::Warning(CEBString("[Sonkit] no sound output: ") + SDL_GetError());
    return false;
  }
  g_Initialized = true;
  return true;
}

void sonkitUnInitialize() {
  if (!g_Initialized)
    return;
  CSoContext::Abort();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_Initialized = false;
}

bool sonkitIsInitialized() { return g_Initialized; }
