/*
 * Base entry for visualizer classes; its Supports answers false for every kind and object, so the
 * cache never picks a visualizer whose entry gives this answer.
 */
#include "CUIVisualizerEntry.h"

CUIVisualizerEntry::CUIVisualizerEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                                       const CEBString &resourceName, CEBStream *defaultStream)
    : CEBRepositoryEntry(classId, className, popularName, resourceName, defaultStream) {}

CUIVisualizerEntry::~CUIVisualizerEntry() = default;

bool CUIVisualizerEntry::Supports(uint32_t, void *) { return false; }
