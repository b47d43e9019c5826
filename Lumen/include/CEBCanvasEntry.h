#pragma once

#include <cstdint>

#include "CEBRepositoryEntry.h"
#include "CEBString.h"
#include "LumenExport.h"

class CEBFormat;

// Repository entry of a canvas: the request codes it serves (blend mode,
// operation, source) and the formats it draws on. Whether a canvas is a
// primitive (141) or transformation (142) canvas is told by the ancestor ids.
class LUMEN_API CEBCanvasEntry : public CEBRepositoryEntry {
public:
  CEBCanvasEntry(uint32_t classId, CEBString className, CEBString popularName, CEBString resourceName,
                 uint32_t blendMode, uint32_t operation, uint32_t source);
  ~CEBCanvasEntry() override;

  // Whether the class can draw on or from that format.
  virtual bool SupportsFormat(CEBFormat *format) = 0;

  uint32_t GetBlendMode() const { return m_BlendMode; }
  uint32_t GetOperation() const { return m_Operation; }
  uint32_t GetSource() const { return m_Source; }

  // The codes must match before the format is tested.
  bool Supports(CEBFormat *format, uint32_t blendMode, uint32_t operation, uint32_t source);

private:
  uint32_t m_BlendMode;
  uint32_t m_Operation;
  uint32_t m_Source;
};

class LUMEN_API CEBPrimitiveCanvasEntry : public CEBCanvasEntry {
public:
  using CEBCanvasEntry::CEBCanvasEntry;
  ~CEBPrimitiveCanvasEntry() override;
};

class LUMEN_API CEBTransformationCanvasEntry : public CEBCanvasEntry {
public:
  using CEBCanvasEntry::CEBCanvasEntry;
  ~CEBTransformationCanvasEntry() override;
};
