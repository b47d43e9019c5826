/*
 * Probes the current GL context's version and extension string, and looks up the blend-equation
 * entry point only when one of them says the driver has it.
 */
#include "glx/GlEntryPoints.h"

#include <GL/glx.h>

#include <cstring>
#include <string_view>

namespace pxw {

namespace {

// Reads decimal digits and leaves p on the first non-digit; no digits gives 0.
int readNumber(const char *&p) {
  int value = 0;
  while (*p >= '0' && *p <= '9')
    value = value * 10 + (*p++ - '0');
  return value;
}

void *procAddress(const char *name) {
  return reinterpret_cast<void *>(glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(name)));
}

} // namespace

// Compares the leading major.minor of the version string, e.g. "2.1 Mesa" gives 2 and 1, so (1, 4)
// passes; a null string with no current context, or a missing dot, gives false.
bool glVersionAtLeast(int major, int minor) {
  const char *p = reinterpret_cast<const char *>(glGetString(GL_VERSION));
  if (!p)
    return false;
  const int haveMajor = readNumber(p);
  if (*p != '.')
    return false;
  ++p;
  const int haveMinor = readNumber(p);
  return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

bool glHasExtension(const char *name) {
  const char *all = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
  if (!all || !name || !*name)
    return false;
  // Whole space-separated names only: one name may be the prefix of another.
  const std::string_view wanted(name);
  std::string_view rest(all);
  while (!rest.empty()) {
    const auto end = rest.find(' ');
    if (rest.substr(0, end) == wanted)
      return true;
    if (end == std::string_view::npos)
      break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

PXWBLENDEQUATIONPROC lookupBlendEquation() {
  const char *name = nullptr;
  if (glVersionAtLeast(1, 4) || glHasExtension("GL_ARB_imaging"))
    name = "glBlendEquation";
  else if (glHasExtension("GL_EXT_blend_minmax"))
    name = "glBlendEquationEXT";
  return name ? reinterpret_cast<PXWBLENDEQUATIONPROC>(procAddress(name)) : nullptr;
}

} // namespace pxw
