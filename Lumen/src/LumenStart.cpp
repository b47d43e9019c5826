/*
 * Starts the foundation library once per start and stop pair, guarded by one flag. A static
 * object's destructor stops it again when the library unloads, unless it has already been stopped.
 */
#include "LumenStart.h"

#include "KeystoneStart.h"

namespace {

bool g_Initialized = false;

// Unloading the library stops what it started.
struct UnInitializeAtUnload {
  ~UnInitializeAtUnload() { lumenUnInitialize(); }
} g_UnInitializeAtUnload;

} // namespace

bool lumenInitialize(int *argc, char ***argv) {
  if (!g_Initialized) {
    keystoneInitialize(argc, argv);
    g_Initialized = true;
  }
  return true;
}

void lumenUnInitialize() {
  if (!g_Initialized)
    return;
  keystoneUnInitialize();
  g_Initialized = false;
}

bool lumenIsInitialized() { return g_Initialized; }
