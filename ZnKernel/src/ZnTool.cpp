/*
 * A tool that draws nothing and takes no key or mouse input by default; its buttons and its
 * support for nodes come from its entry when that entry is a tool entry, and otherwise it offers
 * no buttons and supports nothing.
 */
#include "ZnTool.h"

#include "ZnToolEntry.h"

void ZnTool::OnDraw(uint32_t) {}

bool ZnTool::OnKey(uint32_t, uint32_t) { return false; }

bool ZnTool::OnMouse(uint32_t, double, double) { return false; }

ZnToolEntry *ZnTool::GetToolEntry() { return dynamic_cast<ZnToolEntry *>(GetEntry()); }

void ZnTool::QueryButtons(CEBPtrArray<ZnButton> *buttons) {
  if (ZnToolEntry *entry = GetToolEntry())
    entry->QueryButtons(buttons);
}

bool ZnTool::Supports(CEBPtrArray<ZnNode> *nodes) {
  ZnToolEntry *entry = GetToolEntry();
  return entry && entry->Supports(nodes);
}
