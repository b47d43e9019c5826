/*
 * Repository entries match formats by their type byte alone, so any component order of that type
 * is accepted. A canvas entry checks one type, and a converter entry checks both the source type
 * and the target type.
 */
#include "ZnxRasterEntries.h"

#include "CEBFormat.h"

ZnxCanvasEntry::ZnxCanvasEntry(uint32_t classId, CEBString className, CEBString popularName, uint32_t blendMode,
                               uint32_t operation, uint32_t source, unsigned char formatType)
    : CEBCanvasEntry(classId, className, popularName, CEBString(""), blendMode, operation, source),
      m_FormatType(formatType) {}

ZnxCanvasEntry::~ZnxCanvasEntry() = default;

// A null format is never supported.
bool ZnxCanvasEntry::SupportsFormat(CEBFormat *format) { return format && format->GetType() == m_FormatType; }

ZnxConverterEntry::ZnxConverterEntry(uint32_t classId, CEBString className, CEBString popularName,
                                     unsigned char fromType, unsigned char toType)
    : CEBSurfaceConverterEntry(classId, className, popularName, CEBString("")), m_FromType(fromType),
      m_ToType(toType) {}

ZnxConverterEntry::~ZnxConverterEntry() = default;

bool ZnxConverterEntry::SupportsConversion(CEBFormat *from, CEBFormat *to) {
  // Both formats must be present, and each must match its own stored type.
  return from && to && from->GetType() == m_FromType && to->GetType() == m_ToType;
}
