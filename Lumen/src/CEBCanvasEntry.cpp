/*
 * Canvas repository entries record the blend mode, operation and source their class implements;
 * Supports needs an exact match of all three plus the class's format test.
 */
#include "CEBCanvasEntry.h"

#include <utility>

CEBCanvasEntry::CEBCanvasEntry(uint32_t classId, CEBString className, CEBString popularName,
                               CEBString resourceName, uint32_t blendMode, uint32_t operation, uint32_t source)
    : CEBRepositoryEntry(classId, std::move(className), std::move(popularName), std::move(resourceName), nullptr),
      m_BlendMode(blendMode), m_Operation(operation), m_Source(source) {}

CEBCanvasEntry::~CEBCanvasEntry() = default;

// The three integer comparisons come first, so SupportsFormat is called only once the codes match.
bool CEBCanvasEntry::Supports(CEBFormat *format, uint32_t blendMode, uint32_t operation, uint32_t source) {
  return blendMode == m_BlendMode && operation == m_Operation && source == m_Source && SupportsFormat(format);
}

CEBPrimitiveCanvasEntry::~CEBPrimitiveCanvasEntry() = default;

CEBTransformationCanvasEntry::~CEBTransformationCanvasEntry() = default;
