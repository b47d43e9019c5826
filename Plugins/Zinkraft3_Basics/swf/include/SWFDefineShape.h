#pragma once

#include <cstdint>

#include "SWFRect.h"
#include "SWFShape.h"
#include "SWFTag.h"

// A shape character: its bounds, its styles, then its records (the caller
// ends them with an end-of-shape record).
class SWFDefineShape final : public SWFTag {
public:
  explicit SWFDefineShape(const SWFRect &bounds);

  // 1-based style indices.
  uint32_t AddSolidFill(const SWFColor &color) { return m_Shape.AddFillStyle(SWFFillStyle::Solid(color)); }
  uint32_t AddFillStyle(const SWFFillStyle &style) { return m_Shape.AddFillStyle(style); }
  uint32_t AddLineStyle(uint32_t width, const SWFColor &color) { return m_Shape.AddLineStyle({width, color}); }
  // Fixes the index widths; records come after.
  void FinishStyles() { m_Shape.FinishStyles(); }
  void AddRecord(const SWFShapeRecord &record) { m_Shape.AddRecord(record); }

  bool Write(SWFStream &stream) override;
  uint32_t GetCharacterId() const override { return m_Id; }

private:
  uint32_t m_Id;
  SWFRect m_Bounds;
  SWFShapeWithStyle m_Shape;
};
