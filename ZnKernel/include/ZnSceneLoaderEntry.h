#pragma once

#include "CEBRepositoryEntry.h"
#include "CEBString.h"
#include "ZnKernelExport.h"

#include <cstdint>

// Describes a scene format in the class repository: the file filter that
// dialogs show ("description|pattern|") and which files it accepts.
class ZNKERNEL_API ZnSceneLoaderEntry : public CEBRepositoryEntry {
public:
  ZnSceneLoaderEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                     const CEBString &resourceName, const CEBString &filter);
  ZnSceneLoaderEntry(const ZnSceneLoaderEntry &other) = default;
  ZnSceneLoaderEntry &operator=(const ZnSceneLoaderEntry &other) = default;
  ~ZnSceneLoaderEntry() override;

  // Whether the format accepts the file at that absolute path.
  virtual bool Supports(CEBString path) = 0;
  CEBString GetFilter() const { return m_Filter; }

private:
  CEBString m_Filter;
};
