#pragma once

#include "TrellisExport.h"

// Starts the UI kernel: the animation kernel under it, the preference
// "FrameOperations", the shared editing context and the live list of UI
// components. A second start does nothing more; a start after a stop runs the
// whole start again. Always true.
TRELLIS_API bool trellisInitialize(int *argc, char ***argv);
// Undoes the start (nothing when the UI kernel is not started). It touches no
// Qt object, so it may run after the application object is gone.
TRELLIS_API void trellisUnInitialize();
TRELLIS_API bool trellisIsInitialized();
