#pragma once

#include <span>
#include <vector>

// The drawing order that a drop in the sort view makes from the old one.
namespace znx::sortorder {

// One node of the old order (index 0 drawn first): whether the list shows
// it, and whether its line is selected.
struct Entry {
  const void *node;
  bool listed;
  bool selected;
};

// The new order. On a target (a listed node), the selected nodes other than
// the target leave their places and come, in their old order, before the
// target when below is set (the drop fell on its lower half: the list's
// lines run from the node drawn last) and after it otherwise. On empty space
// (no target) the selected nodes go to the start, drawn first; without any
// the order stays as it is. Unlisted nodes keep their places.
std::vector<const void *> Drop(std::span<const Entry> order, const void *target, bool below);

} // namespace znx::sortorder
