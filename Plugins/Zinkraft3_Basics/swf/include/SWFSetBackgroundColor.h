#pragma once

#include "SWFColor.h"
#include "SWFTag.h"

// The stage's background, an RGB colour.
class SWFSetBackgroundColor final : public SWFTag {
public:
  explicit SWFSetBackgroundColor(const SWFColor &color) : m_Color(color.WithAlpha(false)) {}
  bool Write(SWFStream &stream) override;

private:
  SWFColor m_Color;
};
