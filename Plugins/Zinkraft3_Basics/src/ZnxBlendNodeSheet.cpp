/*
 * Shows and keys the blend node's channel 0x711 as the four-mode "BlendMode" combo at the current
 * time.
 */
#include "ZnxBlendNodeSheet.h"

ZnxBlendNodeSheet::ZnxBlendNodeSheet() : ZnxConfigureSheet(m_ClassId, Edits::Node, "UI/BlendNodeSheet.ui", "Blend node") {}

bool ZnxBlendNodeSheet::ShowValues() {
  ShowMode(0x711, "BlendMode", Now());
  return true;
}

void ZnxBlendNodeSheet::KeyValues() {
  KeyMode(0x711, "BlendMode", Now());
}
