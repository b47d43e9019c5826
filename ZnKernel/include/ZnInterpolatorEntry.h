#pragma once

#include "CEBRepositoryEntry.h"
#include "ZnKernelExport.h"

// Repository entries of the channel and key classes that plug-ins register;
// they carry no default property text.
class ZNKERNEL_API ZnInterpolatorEntry : public CEBRepositoryEntry {
public:
  ZnInterpolatorEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                      const CEBString &resourceName);
  ~ZnInterpolatorEntry() override;
};

class ZNKERNEL_API ZnKeyframeEntry : public CEBRepositoryEntry {
public:
  ZnKeyframeEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                  const CEBString &resourceName);
  ~ZnKeyframeEntry() override;
};
