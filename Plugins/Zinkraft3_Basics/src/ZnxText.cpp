/*
 * Draws a text node as font display lists, as boxes for picking, or as a frame with a centre
 * cross, all aligned about the node's origin. OnRead points the node at its channel values (text,
 * alignments, font) in the record built from kTextRecord. OnDraw turns the text into font codes
 * once per draw and hands the same codes to DrawFrame and DrawLines, which split them with LineAt
 * and measure them with Width.
 */
#include "ZnxText.h"

#include <GL/gl.h>

#include <algorithm>

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBString.h"
#include "ZnData.h"
#include "internal/DefaultTexts.h"
#include "pxwFont.h"

namespace {

#define ZNX_ALIGNMENT_CHANNEL(name, id)                                                                             \
  "ZnxStaticInterpolator {\tName { \"" name "\" }\tLogicalId { " id " }\tInput { \"U8\", 1 }\tOutput { \"U8\", 1 }" \
  "\tData { 0 }\tKeyframeList {} }"

// The default record: the text, the two alignment channels, the placement and visibility channels
// and the font, with the logical ids that OnRead looks up.
const char kTextRecord[] =
    "Record {"
    "ZnxConstantInterpolator {\tName { \"Text\" }\tLogicalId { 1811 }\tInput { \"STRING\", 1 }"
    "\tOutput { \"STRING\", 1 }\tData { \"\" }\tKeyframeList {} }" ZNX_ALIGNMENT_CHANNEL("Horizontal Alignment",
                                                                                        "2052")
        ZNX_ALIGNMENT_CHANNEL("Vertical Alignment", "2053") ZNX_PLACEMENT_CHANNELS ZNX_VISIBLE_CHANNEL
    "ZnxStaticInterpolator {\tName { \"Font\" }\tLogicalId { 1812 }\tInput { \"FONT\", 1 }\tOutput { \"FONT\", 1 }"
    "\tData { Font { 10, 0, 0, 0, 400, 0, 0, 0, 1, 2, 1, 0, 0, \"Courier New\", \"Regular\" } }"
    "\tKeyframeList {} }"
    "}";

#undef ZNX_ALIGNMENT_CHANNEL

// The line that starts at from, and where the next one starts (past the
// newline; npos after the last line).
std::string_view LineAt(std::string_view text, std::size_t &from) {
  // For "ab\ncd" from 0 this gives "ab" and from 3, then "cd" and npos; a trailing newline yields
  // one more, empty, line.
  const std::size_t end = text.find('\n', from);
  const std::string_view line = text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
  from = end == std::string_view::npos ? end : end + 1;
  return line;
}

} // namespace

const char *ZnxText::DefaultRecordText() { return kTextRecord; }

bool ZnxText::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnNode::OnRead(parser, flags))
    return false;
  m_Placement.Find(*this);
  // These pointers point into the channels' values and are looked up again on each read; a channel
  // that is missing or of another type leaves null.
  m_pText = znx::ChannelValue<const CEBString>(*this, 1811, CEBData::TypeSTRING, 1);
  m_pHorizontal = znx::ChannelValue<const uint8_t>(*this, 2052, CEBData::TypeU8, 1);
  m_pVertical = znx::ChannelValue<const uint8_t>(*this, 2053, CEBData::TypeU8, 1);
  m_pFont = znx::ChannelValue<const PXWFONT>(*this, 1812, ZnData::TypeFONT, 1);
  return true;
}

float ZnxText::Width(std::string_view line) const {
  float width = 0;
  // Codes above 127 index the upper half of the table, never before it.
  for (const char c : line)
    width += m_pFont->glyphMetrics[static_cast<unsigned char>(c)].gmfCellIncX;
  return width;
}

void ZnxText::OnDraw(uint32_t flags) {
  // A listBase of 0 means no display lists were built for the font.
  if (!m_pFont || m_pFont->listBase == 0 || !m_Placement.IsVisible())
    return;
  // Widths, alignment, frame and lists all go by the same codes.
  const std::string_view text = m_pText ? m_pText->GetView() : std::string_view();
  if (const std::string missing = m_Codes.Set(text); !missing.empty())
    CEBLog::Warning("[" + GetClassNameA() + " " + GetName() + "] " + CEBString(missing.c_str()) +
                    ": left out of the drawing");
  const std::string &codes = m_Codes.Codes();
  // The frame goes before the lines; bits 0x1 and 0x4 draw glyphs, and bit 0x2 alone draws the
  // boxes.
  if (flags & 0x8)
    DrawFrame(codes);
  if (flags & 0x5)
    DrawLines(codes, false);
  else if (flags & 0x2)
    DrawLines(codes, true);
}

void ZnxText::DrawFrame(std::string_view text) const {
  const float lineHeight = m_pFont->height;
  std::size_t next = 0;
  float w = Width(LineAt(text, next));
  // The first line takes one and a half line heights and each further line one more: 3 lines of
  // height 10 give h = -35.
  float h = -1.5f * lineHeight;
  while (next != std::string_view::npos) {
    h -= lineHeight;
    w = std::max(w, Width(LineAt(text, next)));
  }
  // With only empty lines the frame becomes a square of the text's height.
  if (w == 0)
    w = -h;
  glPushMatrix();
  const uint8_t horizontal = m_pHorizontal ? *m_pHorizontal : 0;
  const uint8_t vertical = m_pVertical ? *m_pVertical : 0;
  if (horizontal == 1)
    glTranslatef(-w / 2, 0, 0);
  else if (horizontal == 2)
    glTranslatef(-w, 0, 0);
  // h is negative, so centring and bottom alignment move the frame up.
  if (vertical == 1)
    glTranslatef(0, -h / 2, 0);
  else if (vertical == 2)
    glTranslatef(0, -0.5f * lineHeight - h, 0);
  glBegin(GL_LINE_LOOP);
  glVertex2f(0, 0);
  glVertex2f(0, h);
  glVertex2f(w, h);
  glVertex2f(w, 0);
  glEnd();
  glBegin(GL_LINES);
  // The cross arms reach 0.1 on each side of the frame's centre.
  glVertex2f(w / 2 - 0.1f, h / 2);
  glVertex2f(w / 2 + 0.1f, h / 2);
  glVertex2f(w / 2, h / 2 + 0.1f);
  glVertex2f(w / 2, h / 2 - 0.1f);
  glEnd();
  glPopMatrix();
}

void ZnxText::DrawLines(std::string_view text, bool boxes) const {
  const float lineHeight = m_pFont->height;
  glPushMatrix();
  // Each byte of a line then calls the list at listBase plus that code.
  glListBase(m_pFont->listBase);
  const auto newlines = static_cast<float>(std::count(text.begin(), text.end(), '\n'));
  const uint8_t vertical = m_pVertical ? *m_pVertical : 0;
  const uint8_t horizontal = m_pHorizontal ? *m_pHorizontal : 0;
  // By default the first base line lies one line height below the origin; bottom alignment puts
  // the last base line at the origin.
  float d = -lineHeight;
  if (vertical == 1)
    d = (-0.5f * lineHeight + newlines * lineHeight) * 0.5f;
  else if (vertical == 2)
    d = newlines * lineHeight;
  glTranslatef(0, d, 0);
  std::size_t next = 0;
  bool first = true;
  // Runs once per line, an empty text included; only lines after the first move down.
  while (first || next != std::string_view::npos) {
    if (!first)
      glTranslatef(0, -lineHeight, 0);
    first = false;
    const std::string_view line = LineAt(text, next);
    // The horizontal shift is undone for each line, so every line is aligned on its own width.
    glPushMatrix();
    if (horizontal == 1)
      glTranslatef(-Width(line) / 2, 0, 0);
    else if (horizontal == 2)
      glTranslatef(-Width(line), 0, 0);
    // Mesa's selection mode fails on glyph lists of several primitives, so
    // picking hits each line's box: its width, a quarter of a line height
    // below the base line to three quarters above it.
    if (boxes)
      glRectf(0, -0.25f * lineHeight, Width(line), 0.75f * lineHeight);
    else
      glCallLists(static_cast<GLsizei>(line.size()), GL_UNSIGNED_BYTE, line.data());
    glPopMatrix();
  }
  glPopMatrix();
}
