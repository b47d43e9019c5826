/*
 * Defines two repository entry types, one for interpolator classes and one for keyframe classes.
 * Each passes its ids and names to CEBRepositoryEntry with no default stream and adds no state.
 */
#include "ZnInterpolatorEntry.h"

ZnInterpolatorEntry::ZnInterpolatorEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                                         const CEBString &resourceName)
    : CEBRepositoryEntry(classId, className, popularName, resourceName, nullptr) {}
ZnInterpolatorEntry::~ZnInterpolatorEntry() = default;

ZnKeyframeEntry::ZnKeyframeEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                                 const CEBString &resourceName)
    : CEBRepositoryEntry(classId, className, popularName, resourceName, nullptr) {}
ZnKeyframeEntry::~ZnKeyframeEntry() = default;
