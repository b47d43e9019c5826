/*
 * A repository entry for tools. It is built with a null final base argument, and its default tool
 * offers no buttons and supports no node selection.
 */
#include "ZnToolEntry.h"

ZnToolEntry::ZnToolEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                         const CEBString &resourceName)
    : CEBRepositoryEntry(classId, className, popularName, resourceName, nullptr) {}

ZnToolEntry::~ZnToolEntry() = default;

void ZnToolEntry::QueryButtons(CEBPtrArray<ZnButton> *) {}

bool ZnToolEntry::Supports(CEBPtrArray<ZnNode> *) { return false; }
