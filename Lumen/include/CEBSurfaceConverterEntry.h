#pragma once

#include <cstdint>

#include "CEBRepositoryEntry.h"
#include "CEBString.h"
#include "LumenExport.h"

class CEBFormat;

// Repository entry of a surface converter (ancestor 140).
class LUMEN_API CEBSurfaceConverterEntry : public CEBRepositoryEntry {
public:
  CEBSurfaceConverterEntry(uint32_t classId, CEBString className, CEBString popularName, CEBString resourceName);
  ~CEBSurfaceConverterEntry() override;

  // Whether the class converts pixels of the one format into the other.
  virtual bool SupportsConversion(CEBFormat *from, CEBFormat *to) = 0;
};
