#pragma once

#include "KeystoneExport.h"

#include <cstdint>

// Starts and stops the library, counted: every library that needs Keystone
// started calls the pair, and only the outermost pair acts. The first start
// points the computer and fragment paths at the folder of libKeystone.so and
// the user path at the user's preference folder; the last stop unloads every
// plug-in. The arguments are not used. Always true.
KEYSTONE_API bool keystoneInitialize(int32_t *argc = nullptr, char ***argv = nullptr);
KEYSTONE_API void keystoneUnInitialize();
