#pragma once

#include "ZnKernelExport.h"

// Starts the kernel: the libraries under it, its toolkit context, the live
// lists of the kernel classes and the registration of its base classes. A
// second start does nothing more; a start after a stop makes again what the
// stop destroyed. Always true.
ZNKERNEL_API bool znkernelInitialize(int *argc, char ***argv);
// Undoes the start (nothing when the kernel is not started).
ZNKERNEL_API void znkernelUnInitialize();
ZNKERNEL_API bool znkernelIsInitialized();
