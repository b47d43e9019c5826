/*
 * Helps popup menus that list nodes by name: it reads a counted string list from a node parser,
 * finds a node again from its object id, and fills a menu with one action per named node, each
 * passing that node's id to a slot.
 */
#include "PopupStrings.h"

#include <QAction>
#include <QMenu>
#include <QString>

#include "CEBArray.h"
#include "CEBFactoryObject.h"
#include "CEBNodeParser.h"
#include "ZnNode.h"

namespace znx_popup {

bool ReadStrings(CEBNodeParser &parser, int32_t *count, std::vector<CEBString> *strings) {
  if (!parser.ReadS32("StringCount", *count))
    return false;
  strings->clear();
  // A zero or negative count clears the list and still succeeds.
  if (*count <= 0)
    return true;
  // Read as they come, so that a hostile count reserves nothing.
  CEBArray<CEBString> read;
  // More strings than the count may be read; only the first count of them are kept.
  if (!parser.ReadString("Strings", &read) || read.GetSize() < *count)
    return false;
  strings->assign(read.GetObjects(), read.GetObjects() + *count);
  return true;
}

ZnNode *NodeOfId(int id) {
  // Ids outside 16 bits are refused before the cast to uint16_t could wrap them onto another
  // object.
  if (id < 0 || id > 0xFFFF)
    return nullptr;
  return dynamic_cast<ZnNode *>(CEBFactoryObject::GetObjectA(static_cast<uint16_t>(id)));
}

void AddNodeItems(QMenu *menu, const std::vector<CEBString> &names, const std::function<void(int)> &slot) {
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    ZnNode *node = ZnNode::GetNode(*name);
    if (!node)
      continue;
    const int id = node->GetId();
    QAction *action = menu->addAction(QString::fromUtf8(name->GetView().data(),
                                                        static_cast<qsizetype>(name->GetView().size())));
    action->setData(id);
    // The lambda keeps copies of slot and the id, never the node pointer; with menu as context,
    // the connection ends when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, menu, [slot, id] { slot(id); });
  }
}

} // namespace znx_popup
