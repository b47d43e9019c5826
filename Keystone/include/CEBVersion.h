#pragma once

#include "CEBShareable.h"
#include "CEBString.h"

#include <cstdint>

// The four-part product version stamped into every library, plug-in and
// program (version[0] most significant). It is read from the file itself,
// without loading it. Every lookup returns false and leaves version untouched
// when the file cannot be read or carries no version.
class KEYSTONE_API CEBVersion : public CEBShareable {
public:
  CEBVersion() = default;
  CEBVersion(const CEBVersion &) = default;
  CEBVersion &operator=(const CEBVersion &) = default;
  ~CEBVersion() override;

  static bool GetVersionByPathName(const CEBString &path, uint32_t *version);
  // Of the program.
  static bool GetVersion(uint32_t *version);
  // Of a loaded module (a handle from the library loader).
  static bool GetVersion(void *module, uint32_t *version);
  // Of the loaded module of that name ("Keystone.dll" names libKeystone.so).
  static bool GetVersionByFileName(const CEBString &moduleName, uint32_t *version);
};
