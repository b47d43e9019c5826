/*
 * Dynamic surface loaders report their class id and read their flags from their repository entry.
 */
#include "CEBDynamicSurfaceLoader.h"

#include "CEBDynamicSurfaceLoaderEntry.h"

CEBDynamicSurfaceLoader::CEBDynamicSurfaceLoader() = default;

CEBDynamicSurfaceLoader::~CEBDynamicSurfaceLoader() = default;

uint32_t CEBDynamicSurfaceLoader::GetClassId() { return ClassId; }

uint32_t CEBDynamicSurfaceLoader::GetFlags() {
  // An entry of another kind, or none, gives flags 0.
  auto entry = dynamic_cast<CEBDynamicSurfaceLoaderEntry *>(GetEntry());
  return entry ? entry->GetFlags() : 0;
}
