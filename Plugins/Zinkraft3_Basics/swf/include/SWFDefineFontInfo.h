#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SWFTag.h"

// The name, style and character codes of a font's glyphs. It takes a
// character id of its own that no field holds (the id stays reserved), and
// defines no character.
class SWFDefineFontInfo final : public SWFTag {
public:
  // Encoding kind 1, 2 or 3.
  SWFDefineFontInfo(std::string fontName, uint32_t fontId, int encoding, bool italic, bool bold);

  // One code per glyph, in glyph order.
  void AddCode(uint8_t code) { m_Codes.push_back(code); }

  bool Write(SWFStream &stream) override;
  uint32_t GetReservedId() const { return m_ReservedId; }

private:
  std::string m_FontName;
  uint32_t m_FontId;
  int m_Encoding;
  bool m_Italic;
  bool m_Bold;
  uint32_t m_ReservedId;
  std::vector<uint8_t> m_Codes;
};
