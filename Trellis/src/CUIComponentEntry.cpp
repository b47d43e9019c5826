/*
 * Repository entry of UI component classes; it passes every argument to CEBRepositoryEntry and
 * adds nothing.
 */
#include "CUIComponentEntry.h"

CUIComponentEntry::CUIComponentEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                                     const CEBString &resourceName, CEBStream *defaultStream)
    : CEBRepositoryEntry(classId, className, popularName, resourceName, defaultStream) {}

CUIComponentEntry::~CUIComponentEntry() = default;
