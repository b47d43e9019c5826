/*
 * Repository entry for a loader class: id and names go to the common entry, while this entry keeps
 * the loader's flags, which CEBStaticSurfaceLoader::GetFlags reads, and a filter string returned
 * by GetFilter.
 */
#include "CEBStaticSurfaceLoaderEntry.h"

#include <utility>

CEBStaticSurfaceLoaderEntry::CEBStaticSurfaceLoaderEntry(uint32_t classId, CEBString className,
                                                         CEBString popularName, CEBString resourceName,
                                                         uint32_t flags, CEBString filter)
    : CEBRepositoryEntry(classId, std::move(className), std::move(popularName), std::move(resourceName), nullptr),
      m_Flags(flags), m_Filter(std::move(filter)) {}

CEBStaticSurfaceLoaderEntry::~CEBStaticSurfaceLoaderEntry() = default;

CEBString CEBStaticSurfaceLoaderEntry::GetFilter() const { return CEBString(m_Filter, true); }
