#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "CEBNameable.h"
#include "CEBPtrArray.h"

class CEBFactoryObject;
class ZnNode;

// The drawing-order edits of the sort tool and the sort popup menu. Each one
// builds a new order of the current scene's "Sorting" channel from its order
// at the current time and the selected nodes, and writes it as the key at
// that time, one undo step "Sort".
namespace ZnxSortOrder {

using Element = CEBNameable<CEBFactoryObject>;

enum class Edit : uint8_t {
  SetFirst = 1,
  SetLast = 2,
  MoveOneUp = 3,
  MoveOneDown = 4,
  InFrontOf,
  Behind,
};

// The new order; false, and out untouched, when the edit changes nothing (a
// target that is not in the order among them). The selected nodes keep their
// order relative to each other.
bool Build(const std::vector<Element *> &order, const std::unordered_set<const Element *> &selected, Edit edit,
           const Element *target, std::vector<Element *> *out);

// Applies the edit to the current scene at the current time with the node
// selection; the target is read by InFrontOf and Behind only. True when the
// order changed.
bool Apply(Edit edit, ZnNode *target);

} // namespace ZnxSortOrder
