/*
 * Shows and keys a dummy's placement at the sheet's current time.
 */
#include "ZnxDummySheet.h"

ZnxDummySheet::ZnxDummySheet() : ZnxConfigureSheet(m_ClassId, Edits::Node, "UI/DummySheet.ui", "Dummy") {}

bool ZnxDummySheet::ShowValues() {
  ShowPlacement(Now());
  return true;
}

void ZnxDummySheet::KeyValues() { KeyPlacement(Now()); }
