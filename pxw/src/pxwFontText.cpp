/*
 * Keeps a text and its font codes, recomputes the codes only when the text changes, and reports
 * the characters the fonts cannot show.
 */
#include "pxwFontText.h"

#include "pxwFontCodes.h"

namespace pxw {

std::string FontText::Set(std::string_view text) {
  if (text == m_Text)
    return {};
  m_Text = text;
  std::u32string missing;
  m_Codes = FontCodes::Codes(m_Text, &missing);
  return missing.empty() ? std::string() : "the fonts have no code for " + FontCodes::Describe(missing);
}

} // namespace pxw
