#pragma once

#include <cstdint>

#include "CEBRepositoryEntry.h"
#include "CEBString.h"
#include "LumenExport.h"

class CEBFormat;

// Repository entry of a static surface loader (ancestor 104). Flags: bit 0x1
// the loader reads files, bit 0x2 it writes them. The filter is the text
// shown in file dialogs: a description, '|', the patterns, '|'.
class LUMEN_API CEBStaticSurfaceLoaderEntry : public CEBRepositoryEntry {
public:
  enum : uint32_t { CanRead = 0x1, CanWrite = 0x2 };

  CEBStaticSurfaceLoaderEntry(uint32_t classId, CEBString className, CEBString popularName,
                              CEBString resourceName, uint32_t flags, CEBString filter);
  ~CEBStaticSurfaceLoaderEntry() override;

  // Whether a surface of that format can be written.
  virtual bool SupportsFormat(CEBFormat *format) = 0;
  // Whether the class handles that file (the absolute path, perhaps with a
  // "#" part naming one image of the file).
  virtual bool SupportsFile(CEBString path) = 0;

  uint32_t GetFlags() const { return m_Flags; }
  CEBString GetFilter() const;

private:
  uint32_t m_Flags;
  CEBString m_Filter;
};
