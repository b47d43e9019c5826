#pragma once

#include "ZnToolEntry.h"

// The entry of "Draw sketch" and "Animate sketch": offered for exactly one
// selected sketch.
class ZnxSketchToolEntry final : public ZnToolEntry {
public:
  using ZnToolEntry::ZnToolEntry;
  bool Supports(CEBPtrArray<ZnNode> *nodes) override;
};

// The entry of the six shape tools: offered for one selected sketch only
// while "Draw sketch" cannot serve it, so that they are otherwise reached
// through its menu.
class ZnxSketchShapeToolEntry final : public ZnToolEntry {
public:
  using ZnToolEntry::ZnToolEntry;
  bool Supports(CEBPtrArray<ZnNode> *nodes) override;
};
