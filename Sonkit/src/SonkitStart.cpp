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
  // Sound must not take over the process's SIGINT and SIGTERM: a program
  // that ignores them cannot be stopped at logout or by its parent.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
