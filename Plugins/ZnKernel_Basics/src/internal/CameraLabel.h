#pragma once

#include <string_view>

#include "pxwFont.h"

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

  // Nothing when the font could not be built.
  void Draw(std::string_view text);
  const PXWFONT &GetFont() const { return m_Font; }

private:
  PXWFONT m_Font;
};

} // namespace znx
