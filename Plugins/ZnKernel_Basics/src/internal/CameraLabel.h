#pragma once

#include <string_view>

#include "pxwFont.h"
#include "pxwFontText.h"

namespace znx {

// The red name that a camera writes centred at the bottom of the view: a
// bold outline font, shared with every camera through the toolkit's font
// cache.
class CameraLabel {
public:
  CameraLabel();
  ~CameraLabel();
  CameraLabel(const CameraLabel &) = delete;
  CameraLabel &operator=(const CameraLabel &) = delete;

  // Nothing when the font could not be built. The UTF-8 text goes through
  // the font's Windows-1252 codes; characters no code holds are left out and
  // logged.
  void Draw(std::string_view text);
  const PXWFONT &GetFont() const { return m_Font; }

private:
  PXWFONT m_Font;
  // The codes of the text last drawn.
  pxw::FontText m_Codes;
};

} // namespace znx
