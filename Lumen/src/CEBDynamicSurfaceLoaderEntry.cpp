/*
 * Repository entry of a dynamic surface loader: the base entry's names plus a flags word that the
 * loader's GetFlags reads back.
 */
#include "CEBDynamicSurfaceLoaderEntry.h"

#include <utility>

// The names are moved into the base; flags are kept as given.
CEBDynamicSurfaceLoaderEntry::CEBDynamicSurfaceLoaderEntry(uint32_t classId, CEBString className,
                                                           CEBString popularName, CEBString resourceName,
                                                           uint32_t flags)
    : CEBRepositoryEntry(classId, std::move(className), std::move(popularName), std::move(resourceName), nullptr),
      m_Flags(flags) {}

CEBDynamicSurfaceLoaderEntry::~CEBDynamicSurfaceLoaderEntry() = default;
