#include "ZnMeshConverterEntry.h"

// popularName is passed to CEBRepositoryEntry before resourceName, the reverse of this
// constructor's parameter order.
ZnMeshConverterEntry::ZnMeshConverterEntry(uint32_t classId, CEBString className, CEBString resourceName,
                                           CEBString popularName)
    : CEBRepositoryEntry(classId, className, popularName, resourceName, nullptr) {}

ZnMeshConverterEntry::~ZnMeshConverterEntry() = default;
