#pragma once

#include "TrellisExport.h"

#include "CEBRepositoryEntry.h"

#include <cstdint>

// The repository entry of a UI component class. Components register with the
// ancestor chain 100, 100, own id; property sheets with 100, 100, 102, own id.
class TRELLIS_API CUIComponentEntry : public CEBRepositoryEntry {
public:
  CUIComponentEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                    const CEBString &resourceName, CEBStream *defaultStream);
  ~CUIComponentEntry() override;
};
