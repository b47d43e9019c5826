#pragma once

#include <cstdint>
#include <vector>

#include "SWFShape.h"
#include "SWFTag.h"

// A font: one glyph shape per glyph, the glyph index being the order in
// which they were added.
class SWFDefineFont final : public SWFTag {
public:
  SWFDefineFont();

  void AddGlyph(SWFShape glyph) { m_Glyphs.push_back(std::move(glyph)); }
  size_t GetGlyphCount() const { return m_Glyphs.size(); }

  bool Write(SWFStream &stream) override;
  uint32_t GetCharacterId() const override { return m_Id; }

private:
  uint32_t m_Id;
  std::vector<SWFShape> m_Glyphs;
};
