#pragma once

#include "pxwExtensions.h"

namespace pxw {

// What the GL context current now offers. An entry point counts as present
// only when the version or the extension string names it: the GLX lookup
// answers non-null even for names the driver lacks.
bool glVersionAtLeast(int major, int minor);
bool glHasExtension(const char *name);

// The current context's blend-equation entry, or null.
PXWBLENDEQUATIONPROC lookupBlendEquation();

} // namespace pxw
