/*
 * Reads node names from the component's text, runs a menu of them at the mouse position during the
 * read, and makes the chosen node the selection.
 */
#include "ZnxSelectPopupMenu.h"

#include <QCursor>
#include <QMenu>

#include <vector>

#include "ZnContext.h"
#include "ZnSelectionMgr.h"
#include "internal/PopupStrings.h"

bool ZnxSelectPopupMenu::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!CUIComponent::OnRead(parser, flags))
    return false;
  int32_t count = 0;
  std::vector<CEBString> names;
  // A count of zero or less ends the read before any menu is shown.
  if (!znx_popup::ReadStrings(parser, &count, &names) || count <= 0)
    return false;
  QMenu menu;
  znx_popup::AddNodeItems(&menu, names, [this](int id) { OnMenuItem(id); });
  menu.exec(QCursor::pos());
  return true;
}

void ZnxSelectPopupMenu::OnMenuItem(int id) {
  if (ZnNode *node = znx_popup::NodeOfId(id))
    ZnContext::GetSelectionMgr()->ReplaceNodes(node);
}
