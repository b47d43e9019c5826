#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CEBString.h"

class CEBNodeParser;
class QMenu;
class ZnNode;

namespace znx_popup {

// Reads "StringCount" and, when it is positive, that many strings of
// "Strings". False when the count cannot be read, or the strings fall short.
bool ReadStrings(CEBNodeParser &parser, int32_t *count, std::vector<CEBString> *strings);

// The live node of an object id; null when it has gone.
ZnNode *NodeOfId(int id);

// Appends one item per name, the last first, carrying the object id of the
// node of that name; names that answer no node are left out. A triggered item
// calls slot with its id.
void AddNodeItems(QMenu *menu, const std::vector<CEBString> &names, const std::function<void(int)> &slot);

} // namespace znx_popup
