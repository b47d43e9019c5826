// The tags without large payloads.
#include "SWFDefineFont.h"
#include "SWFDefineFontInfo.h"
#include "SWFDefineShape.h"
#include "SWFDefineText2.h"
#include "SWFPlaceObject2.h"
#include "SWFRemoveObject2.h"
#include "SWFSetBackgroundColor.h"
#include "SWFShowFrame.h"
#include "SWFStream.h"

#include <algorithm>

namespace {
// Tag codes that WriteTag puts in the upper bits of each header.
enum Code : uint32_t {
  ShowFrame = 1,
  DefineShape = 2,
  SetBackgroundColor = 9,
  DefineFont = 10,
  DefineFontInfo = 13,
  PlaceObject2 = 26,
  RemoveObject2 = 28,
  DefineText2 = 33,
};
} // namespace

// The body is empty, so the tag is just its header 1 * 64 = 64, written 40 00.
bool SWFShowFrame::Write(SWFStream &stream) { return WriteTag(stream, Code::ShowFrame, SWFStream()); }

bool SWFSetBackgroundColor::Write(SWFStream &stream) {
  SWFStream body;
  m_Color.Write(body);
  return WriteTag(stream, Code::SetBackgroundColor, body);
}

// Depth goes through WriteU16, so any depth past 0xFFFF fails the tag.
bool SWFRemoveObject2::Write(SWFStream &stream) {
  SWFStream body;
  body.WriteU16(m_Depth);
  return WriteTag(stream, Code::RemoveObject2, body);
}

SWFPlaceObject2::SWFPlaceObject2(bool hasClipDepth, bool hasRatio, bool hasCharacter, bool move, uint32_t depth,
                                 uint32_t characterId, std::optional<SWFMatrix> matrix,
                                 std::optional<SWFColorTransform> colorTransform, uint32_t ratio,
                                 std::optional<std::string> name, uint32_t clipDepth)
    : m_HasClipDepth(hasClipDepth), m_HasRatio(hasRatio), m_HasCharacter(hasCharacter), m_Move(move),
      m_Depth(depth), m_CharacterId(characterId), m_Matrix(std::move(matrix)),
      m_ColorTransform(std::move(colorTransform)), m_Ratio(ratio), m_Name(std::move(name)),
      m_ClipDepth(clipDepth) {}

bool SWFPlaceObject2::Write(SWFStream &stream) {
  SWFStream body;
  // Flag byte, highest bit first: clip actions, clip depth, name, ratio, colour transform, matrix,
  // character, move. The fields below keep a fixed order of their own, and each is written only
  // when its flag is set.
  body.WriteBits(0, 1); // clip actions: never
  body.WriteBits(m_HasClipDepth, 1);
  body.WriteBits(m_Name.has_value(), 1);
  body.WriteBits(m_HasRatio, 1);
  body.WriteBits(m_ColorTransform.has_value(), 1);
  body.WriteBits(m_Matrix.has_value(), 1);
  body.WriteBits(m_HasCharacter, 1);
  body.WriteBits(m_Move, 1);
  body.WriteU16(m_Depth);
  if (m_HasCharacter)
    body.WriteU16(m_CharacterId);
  if (m_Matrix)
    m_Matrix->Write(body);
  if (m_ColorTransform)
    m_ColorTransform->Write(body);
  if (m_HasRatio)
    body.WriteU16(m_Ratio);
  if (m_Name) {
    // A name stops at its first zero byte, as the reader will see it.
    for (const char c : *m_Name) {
      if (c == '\0')
        break;
      body.WriteU8(static_cast<uint8_t>(c));
    }
    body.WriteU8(0);
  }
  if (m_HasClipDepth)
    body.WriteU16(m_ClipDepth);
  return WriteTag(stream, Code::PlaceObject2, body);
}

// The id is taken at construction, so ids follow the order in which tags are built, not the order
// in which they are written.
SWFDefineShape::SWFDefineShape(const SWFRect &bounds) : m_Id(TakeCharacterId()), m_Bounds(bounds) {}

bool SWFDefineShape::Write(SWFStream &stream) {
  SWFStream body;
  body.WriteU16(m_Id);
  m_Bounds.Write(body);
  m_Shape.Write(body);
  return WriteTag(stream, Code::DefineShape, body);
}

SWFDefineFont::SWFDefineFont() : m_Id(TakeCharacterId()) {}

bool SWFDefineFont::Write(SWFStream &stream) {
  SWFStream body;
  body.WriteU16(m_Id);
  // Each offset counts from the start of the table.
  size_t offset = 2 * m_Glyphs.size();
  for (SWFShape &glyph : m_Glyphs) {
    // The check comes before each write, so no offset over 0xFFFF is ever written. On overflow the
    // rest of the table is dropped, but the glyphs are still written, and the body's error reaches
    // the outer stream through Append. Example: three glyphs start at 6, then at 6 plus the first
    // glyph's length.
    if (offset > 0xFFFF) {
      body.Fail("font glyph offset " + std::to_string(offset) + " does not fit 16 bits");
      break;
    }
    body.WriteU16(static_cast<uint32_t>(offset));
    offset += glyph.GetByteLength();
  }
  // The shapes follow the table in the same order as their offsets.
  for (SWFShape &glyph : m_Glyphs)
    glyph.Write(body);
  return WriteTag(stream, Code::DefineFont, body);
}

SWFDefineFontInfo::SWFDefineFontInfo(std::string fontName, uint32_t fontId, int encoding, bool italic, bool bold)
    : m_FontName(std::move(fontName)), m_FontId(fontId), m_Encoding(encoding), m_Italic(italic), m_Bold(bold),
      m_ReservedId(TakeCharacterId()) {}

bool SWFDefineFontInfo::Write(SWFStream &stream) {
  SWFStream body;
  body.WriteU16(m_FontId);
  // A name that is too long fails the tag but is still written, cut to 255 bytes, so the length
  // byte and the bytes that follow agree.
  if (m_FontName.size() > 0xFF)
    body.Fail("font name of " + std::to_string(m_FontName.size()) + " bytes does not fit 8 bits");
  body.WriteU8(static_cast<uint32_t>(std::min<size_t>(m_FontName.size(), 0xFF)));
  for (size_t i = 0; i < m_FontName.size() && i < 0xFF; ++i)
    body.WriteU8(static_cast<uint8_t>(m_FontName[i]));
  uint32_t encodingBits = 0;
  // The kinds 1, 2 and 3 map to one of three encoding bits, and any other kind fails and leaves
  // the bits zero. Example: kind 1 with bold gives 00 010 0 1 0, so 0x12.
  switch (m_Encoding) {
  case 1: encodingBits = 0b010; break;
  case 2: encodingBits = 0b100; break;
  case 3: encodingBits = 0b001; break;
  default: body.Fail("font encoding kind " + std::to_string(m_Encoding));
  }
  body.WriteBits(0, 2);
  body.WriteBits(encodingBits, 3);
  body.WriteBits(m_Italic, 1);
  body.WriteBits(m_Bold, 1);
  body.WriteBits(0, 1); // wide codes: never
  // One byte per code, since the wide-codes flag is always 0.
  for (const uint8_t code : m_Codes)
    body.WriteU8(code);
  return WriteTag(stream, Code::DefineFontInfo, body);
}

SWFDefineText2::SWFDefineText2(const SWFRect &bounds, const SWFMatrix &matrix)
    : m_Id(TakeCharacterId()), m_Bounds(bounds), m_Matrix(matrix) {}

void SWFDefineText2::AddStyleRecord(bool hasFont, bool hasColor, bool hasXOffset, bool hasYOffset,
                                    uint32_t fontId, uint32_t height, const SWFColor &color, int32_t xOffset,
                                    int32_t yOffset) {
  // Style records store the colour with alpha and no glyphs.
  m_Records.push_back({true, hasFont, hasColor, hasXOffset, hasYOffset, fontId, height,
                       color.WithAlpha(true), xOffset, yOffset, {}});
}

void SWFDefineText2::AddGlyphRecord(std::vector<Glyph> glyphs) {
  // Glyph records leave every style field zero and use only the glyph list.
  m_Records.push_back({false, false, false, false, false, 0, 0, {}, 0, 0, std::move(glyphs)});
}

bool SWFDefineText2::Write(SWFStream &stream) {
  // Both widths are shared by all glyph records, so they come from the largest index and advance.
  // The index gets one bit more than it needs: a largest index of 5 gives Bits(5) + 1 = 4, and an
  // advance of 10 gives 4 + 1 = 5. With no glyphs both stay 0.
  int glyphBits = 0;
  int advanceBits = 0;
  for (const Record &record : m_Records)
    for (const Glyph &glyph : record.m_Glyphs) {
      glyphBits = std::max(glyphBits, SWFStream::Bits(glyph.m_Index) + 1);
      advanceBits = std::max(advanceBits, SWFStream::SignedBits({glyph.m_Advance}));
    }

  SWFStream body;
  body.WriteU16(m_Id);
  m_Bounds.Write(body);
  m_Matrix.Write(body);
  body.WriteU8(static_cast<uint32_t>(glyphBits));
  body.WriteU8(static_cast<uint32_t>(advanceBits));
  for (const Record &record : m_Records) {
    if (record.m_IsStyle) {
      // Type bit 1, three zero bits, then flags for font, colour, y offset and x offset. The flags
      // put y before x, while the fields below put x first.
      body.WriteBits(1, 1);
      body.WriteBits(0, 3);
      body.WriteBits(record.m_HasFont, 1);
      body.WriteBits(record.m_HasColor, 1);
      body.WriteBits(record.m_HasYOffset, 1);
      body.WriteBits(record.m_HasXOffset, 1);
      if (record.m_HasFont)
        body.WriteU16(record.m_FontId);
      if (record.m_HasColor)
        record.m_Color.Write(body);
      if (record.m_HasXOffset)
        body.WriteS16(record.m_XOffset);
      if (record.m_HasYOffset)
        body.WriteS16(record.m_YOffset);
      // The height is written only with a font, after the offsets.
      if (record.m_HasFont)
        body.WriteU16(record.m_Height);
    } else {
      // The count field has 7 bits: more than 127 glyphs fails the tag, and only the first 127 are
      // written.
      if (record.m_Glyphs.size() > 127)
        body.Fail(std::to_string(record.m_Glyphs.size()) + " glyphs in one record, at most 127");
      body.WriteBits(0, 1);
      body.WriteBits(static_cast<uint32_t>(std::min<size_t>(record.m_Glyphs.size(), 127)), 7);
      for (size_t i = 0; i < record.m_Glyphs.size() && i < 127; ++i) {
        body.WriteUBits(record.m_Glyphs[i].m_Index, glyphBits);
        body.WriteSBits(record.m_Glyphs[i].m_Advance, advanceBits);
      }
      // Readers take every text record as byte-aligned.
      body.Align();
    }
  }
  // Closes the record list with a zero byte on a byte boundary.
  body.Align();
  body.WriteU8(0);
  return WriteTag(stream, Code::DefineText2, body);
}
