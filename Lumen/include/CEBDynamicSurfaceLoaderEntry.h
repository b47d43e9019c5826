#pragma once

#include <cstdint>

#include "CEBRepositoryEntry.h"
#include "CEBString.h"
#include "LumenExport.h"

class CEBFormat;

// Repository entry of a dynamic surface loader (ancestor 105): films and
// other frame sequences. Flags as for static loaders: 0x1 reads, 0x2 writes.
class LUMEN_API CEBDynamicSurfaceLoaderEntry : public CEBRepositoryEntry {
public:
  CEBDynamicSurfaceLoaderEntry(uint32_t classId, CEBString className, CEBString popularName,
                               CEBString resourceName, uint32_t flags);
  ~CEBDynamicSurfaceLoaderEntry() override;

  // Whether frames of that format can be written.
  virtual bool SupportsFormat(CEBFormat *format) = 0;
  // Whether the class reads that file.
  virtual bool SupportsFile(CEBString path) = 0;

  uint32_t GetFlags() const { return m_Flags; }

private:
  uint32_t m_Flags;
};
