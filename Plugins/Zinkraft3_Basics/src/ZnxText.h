#pragma once

#include <cstdint>
#include <string_view>

#include "ZnNode.h"
#include "internal/NodeChannels.h"
#include "pxwFontText.h"

class CEBString;
struct PXWFONT;

// A text of one or more lines (split at newlines) in an outline font of the
// toolkit, aligned about the node's origin: horizontally left, centre or
// right (0, 1, 2), vertically top, centre or bottom (0, 1, 2). Selected, it
// shows a frame around the lines with a cross at its centre. Its UTF-8 is
// drawn through the fonts' Windows-1252 codes.
class ZnxText final : public ZnNode {
public:
  static constexpr uint32_t m_ClassId = 2065;

  static const char *DefaultRecordText();

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  void OnTransform(uint32_t flags) override { m_Placement.Apply(flags); }
  // Nothing while invisible or without a built font.
  void OnDraw(uint32_t flags) override;

private:
  float Width(std::string_view line) const;
  void DrawFrame(std::string_view text) const;
  // As glyphs, or for picking as the lines' boxes.
  void DrawLines(std::string_view text, bool boxes) const;

  znx::NodePlacement m_Placement;
  const CEBString *m_pText = nullptr;
  const uint8_t *m_pHorizontal = nullptr;
  const uint8_t *m_pVertical = nullptr;
  const PXWFONT *m_pFont = nullptr;
  // The font codes of the text last drawn; characters no code holds are left
  // out and logged.
  pxw::FontText m_Codes;
};
