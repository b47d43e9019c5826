/*
 * Builds the new drawing order in three cases. A target missing from the order leaves the order
 * unchanged, and no target puts the moving nodes first. Otherwise the moving nodes are lifted out
 * and put back beside the target.
 */
#include "SortOrderRule.h"

#include <algorithm>

namespace znx::sortorder {

std::vector<const void *> Drop(std::span<const Entry> order, const void *target, bool below) {
  std::vector<const void *> moving;
  // The target is never among the moving nodes, even when it is selected.
  for (const Entry &entry : order)
    if (entry.listed && entry.selected && entry.node != target)
      moving.push_back(entry.node);
  std::vector<const void *> result;
  result.reserve(order.size());
  // A target that is not in the order would take the moving nodes with it.
  if (target && std::ranges::none_of(order, [target](const Entry &entry) { return entry.node == target; })) {
    for (const Entry &entry : order)
      result.push_back(entry.node);
    return result;
  }
  if (!target) {
    result = moving;
    for (const Entry &entry : order)
      if (!(entry.listed && entry.selected))
        result.push_back(entry.node);
    return result;
  }
  // Order A, B, C, D with B and D selected, target A and below unset gives A, then B, D, then C.
  for (const Entry &entry : order) {
    if (entry.node == target) {
      if (below)
        result.insert(result.end(), moving.begin(), moving.end());
      result.push_back(entry.node);
      if (!below)
        result.insert(result.end(), moving.begin(), moving.end());
    } else if (!(entry.listed && entry.selected)) {
      result.push_back(entry.node);
    }
  }
  return result;
}

} // namespace znx::sortorder
