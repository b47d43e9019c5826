/*
 * Shows and keys the mask node's mode channel, always at time 0, through the configure-sheet
 * helpers.
 */
#include "ZnxMaskNodeSheet.h"

ZnxMaskNodeSheet::ZnxMaskNodeSheet() : ZnxConfigureSheet(m_ClassId, Edits::Node, "UI/MaskNodeSheet.ui", "Mask node") {}

bool ZnxMaskNodeSheet::ShowValues() {
  ShowMode(0x725, "MaskMode", 0.0f);
  return true;
}

void ZnxMaskNodeSheet::KeyValues() {
  KeyMode(0x725, "MaskMode", 0.0f);
}
