#pragma once

#include "LumenExport.h"

// Starts the library, and with it the foundation library; only the first
// call acts. Returns true.
LUMEN_API bool lumenInitialize(int *argc, char ***argv);
// Stops the foundation library when the library was started.
LUMEN_API void lumenUnInitialize();
// Whether lumenInitialize has run without a matching stop.
LUMEN_API bool lumenIsInitialized();
