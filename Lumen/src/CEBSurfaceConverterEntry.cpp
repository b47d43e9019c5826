/*
 * Repository entry for a surface converter class, passing its id and three names to the common
 * entry with a null last argument.
 */
#include "CEBSurfaceConverterEntry.h"

#include <utility>

CEBSurfaceConverterEntry::CEBSurfaceConverterEntry(uint32_t classId, CEBString className, CEBString popularName,
                                                   CEBString resourceName)
    : CEBRepositoryEntry(classId, std::move(className), std::move(popularName), std::move(resourceName), nullptr) {}

CEBSurfaceConverterEntry::~CEBSurfaceConverterEntry() = default;
