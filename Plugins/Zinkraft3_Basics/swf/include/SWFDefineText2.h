#pragma once

#include <cstdint>
#include <vector>

#include "SWFColor.h"
#include "SWFMatrix.h"
#include "SWFRect.h"
#include "SWFTag.h"

// A text character: style records (font, colour, offsets, height) and glyph
// records (glyph indices of the current font with their advances).
class SWFDefineText2 final : public SWFTag {
public:
  struct Glyph {
    uint32_t m_Index;
    int32_t m_Advance;
  };

  SWFDefineText2(const SWFRect &bounds, const SWFMatrix &matrix);

  // Offsets and height in twips; the colour is written with alpha.
  void AddStyleRecord(bool hasFont, bool hasColor, bool hasXOffset, bool hasYOffset, uint32_t fontId,
                      uint32_t height, const SWFColor &color, int32_t xOffset, int32_t yOffset);
  // At most 127 glyphs a record.
  void AddGlyphRecord(std::vector<Glyph> glyphs);

  bool Write(SWFStream &stream) override;
  uint32_t GetCharacterId() const override { return m_Id; }

private:
  struct Record {
    bool m_IsStyle;
    bool m_HasFont, m_HasColor, m_HasXOffset, m_HasYOffset;
    uint32_t m_FontId;
    uint32_t m_Height;
    SWFColor m_Color;
    int32_t m_XOffset, m_YOffset;
    std::vector<Glyph> m_Glyphs;
  };

  uint32_t m_Id;
  SWFRect m_Bounds;
  SWFMatrix m_Matrix;
  std::vector<Record> m_Records;
};
