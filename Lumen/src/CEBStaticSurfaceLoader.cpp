/*
 * Reports the loader's class id, and reads its flags from its repository entry, or 0 when that
 * entry is not a loader entry.
 */
#include "CEBStaticSurfaceLoader.h"

#include "CEBStaticSurfaceLoaderEntry.h"

CEBStaticSurfaceLoader::CEBStaticSurfaceLoader() = default;

CEBStaticSurfaceLoader::~CEBStaticSurfaceLoader() = default;

uint32_t CEBStaticSurfaceLoader::GetClassId() { return ClassId; }

uint32_t CEBStaticSurfaceLoader::GetFlags() {
  auto entry = dynamic_cast<CEBStaticSurfaceLoaderEntry *>(GetEntry());
  return entry ? entry->GetFlags() : 0;
}
