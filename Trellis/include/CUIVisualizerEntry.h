#pragma once

#include "TrellisExport.h"

#include "CEBRepositoryEntry.h"

#include <cstdint>

// The repository entry of a visualizer class; each visualizer brings a
// subclass that tells what it can draw.
class TRELLIS_API CUIVisualizerEntry : public CEBRepositoryEntry {
public:
  CUIVisualizerEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                     const CEBString &resourceName, CEBStream *defaultStream);
  ~CUIVisualizerEntry() override;

  // Whether the visualizer draws this thing of this kind (1 repository
  // object, 2 resource, 3 surface). The base draws nothing.
  virtual bool Supports(uint32_t kind, void *object);
};
