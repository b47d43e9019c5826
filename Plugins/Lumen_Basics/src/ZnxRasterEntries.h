#pragma once

#include <cstdint>

#include "CEBCanvasEntry.h"
#include "CEBSurfaceConverterEntry.h"

// Entry of a canvas of the plug-in: it draws on formats of one type, whatever
// their component order.
class ZnxCanvasEntry : public CEBCanvasEntry {
public:
  ZnxCanvasEntry(uint32_t classId, CEBString className, CEBString popularName, uint32_t blendMode,
                 uint32_t operation, uint32_t source, unsigned char formatType);
  ~ZnxCanvasEntry() override;

  bool SupportsFormat(CEBFormat *format) override;

private:
  unsigned char m_FormatType;
};

// Entry of a converter of the plug-in: it converts one format type into
// another, whatever their component orders.
class ZnxConverterEntry : public CEBSurfaceConverterEntry {
public:
  ZnxConverterEntry(uint32_t classId, CEBString className, CEBString popularName, unsigned char fromType,
                    unsigned char toType);
  ~ZnxConverterEntry() override;

  bool SupportsConversion(CEBFormat *from, CEBFormat *to) override;

private:
  unsigned char m_FromType;
  unsigned char m_ToType;
};
