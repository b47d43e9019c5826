#pragma once

#include "CEBPtrArray.h"
#include "CEBRepositoryEntry.h"
#include "ZnKernelExport.h"

class ZnButton;
class ZnNode;

// The repository entry of a tool class: it says which node selections the
// tool works on and which tool-bar buttons it offers. The resource name is
// the path of the tool's icon.
class ZNKERNEL_API ZnToolEntry : public CEBRepositoryEntry {
public:
  // No default property text.
  ZnToolEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
              const CEBString &resourceName);
  ~ZnToolEntry() override;

  // Appends the tool's buttons (none by default).
  virtual void QueryButtons(CEBPtrArray<ZnButton> *buttons);
  // Whether the tool applies to the node selection; false by default, so a
  // tool whose entry does not say never applies.
  virtual bool Supports(CEBPtrArray<ZnNode> *nodes);
};
