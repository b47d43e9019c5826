/*
 * Accepts only kind-1 objects whose repository entry derives from class 0x5012, 0x5014 or 0x5016,
 * and refuses a null object or missing entry.
 */
#include "ZnxBrushVisualizer.h"

#include "CEBFactoryObject.h"
#include "CEBRepositoryEntry.h"

ZnxBrushVisualizerEntry::~ZnxBrushVisualizerEntry() = default;

bool ZnxBrushVisualizerEntry::Supports(uint32_t kind, void *object) {
  if (kind != 1 || !object)
    return false;
  CEBRepositoryEntry *entry = static_cast<CEBFactoryObject *>(object)->GetEntry();
  return entry && (entry->IsDerivedFrom(0x5012) || entry->IsDerivedFrom(0x5014) || entry->IsDerivedFrom(0x5016));
}
