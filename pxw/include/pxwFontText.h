#pragma once

#include "pxwExport.h"

#include <string>
#include <string_view>

namespace pxw {

// A text that is drawn again and again through the fonts: its codes
// (FontCodes::Codes) are made when the text changes, not on every draw.
class PXW_API FontText {
public:
  // Takes text in place of the text held, converting it only when it
  // differs. For a new text with characters that no code holds, returns what
  // to log, as "the fonts have no code for "ł" (U+0142)"; else nothing, so
  // that each such text is told once however often it is drawn.
  std::string Set(std::string_view text);
  // The codes that draw the text held.
  const std::string &Codes() const { return m_Codes; }

private:
  std::string m_Text;
  std::string m_Codes;
};

} // namespace pxw
