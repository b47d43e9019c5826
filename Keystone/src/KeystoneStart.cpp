#include "KeystoneStart.h"

#include "CEBFactoryPluginMgr.h"
#include "CEBPathConverter.h"
#include "internal/EBLibraryStart.h"

#include <cstdlib>

namespace {

// Starts not yet matched by a stop; 0 when the library is loaded.
constinit int32_t g_StartCount = 0;

// The library's own stop when the process ends; it acts once, however often
// it was registered.
void StopAtUnload() {
  static bool stopped = false;
  if (!stopped) {
    stopped = true;
    keystoneUnInitialize();
  }
}

} // namespace

// Functions registered later run earlier at the end of the process, and the
// objects of a library are registered when it is loaded.
void ebStopBeforeLoadedLibrariesGo() { std::atexit(StopAtUnload); }

bool keystoneInitialize(int32_t *, char ***) {
  if (g_StartCount++ != 0)
    return true;
  ebStopBeforeLoadedLibrariesGo();
  const CEBString folder =
      CEBPathConverter::GetModuleDirectoryByAddress(reinterpret_cast<const void *>(&keystoneInitialize));
  ebGetComputerPath().SetBaseDirectory(folder);
  ebGetFragmentPath().SetBaseDirectory(folder);
  ebGetUserPath().SetBaseDirectory(CEBPathConverter::GetUserConfigDirectory());
  return true;
}

void keystoneUnInitialize() {
  if (--g_StartCount == 0)
    CEBFactoryPluginMgr::UnLoadAll();
}
