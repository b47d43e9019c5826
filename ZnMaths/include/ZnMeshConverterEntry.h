#pragma once

#include "CEBRepositoryEntry.h"
#include "CEBString.h"
#include "ZnMathsExport.h"

#include <cstdint>

// The repository entry of a mesh converter class, without default properties.
class ZNMATHS_API ZnMeshConverterEntry : public CEBRepositoryEntry {
public:
  ZnMeshConverterEntry(uint32_t classId, CEBString className, CEBString resourceName, CEBString popularName);
  ZnMeshConverterEntry(const ZnMeshConverterEntry &other) = default;
  ZnMeshConverterEntry &operator=(const ZnMeshConverterEntry &other) = default;
  ~ZnMeshConverterEntry() override;
};
