#include "ZnRenderContextEntry.h"

ZnRenderFormat::~ZnRenderFormat() = default;

ZnRenderContextEntry::ZnRenderContextEntry(uint32_t classId, const CEBString &className,
                                           const CEBString &popularName, const CEBString &resourceName)
    : CEBRepositoryEntry(classId, className, popularName, resourceName, nullptr) {}

ZnRenderContextEntry::~ZnRenderContextEntry() = default;

bool ZnRenderContextEntry::Supports(ZnRenderFormat) { return false; }
