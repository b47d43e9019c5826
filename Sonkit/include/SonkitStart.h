#pragma once

#include "SonkitExport.h"

// Starts SDL's audio subsystem; only the first call after a stop acts. False,
// with a logged warning, when no audio driver could be started: sounds then
// still load and channels keep their state, but nothing is heard.
SONKIT_API bool sonkitInitialize(int *argc, char ***argv);
// Closes the device (CSoContext::Abort) and stops the audio subsystem. The
// library may be started again afterwards.
SONKIT_API void sonkitUnInitialize();
// Whether sonkitInitialize succeeded without a matching stop.
SONKIT_API bool sonkitIsInitialized();
