/*
 * Reads node names from the component's text and runs a menu of four drawing-order commands. When
 * names exist, the menu also has submenus to set the selection in front of, or behind, one of
 * those nodes. Each choice calls ZnxSortOrder::Apply.
 */
#include "ZnxSortPopupMenu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include <vector>

#include "ZnUpdateLocker.h"
#include "ZnxSortOrder.h"
#include "internal/PopupStrings.h"

bool ZnxSortPopupMenu::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!CUIComponent::OnRead(parser, flags))
    return false;
  int32_t count = 0;
  std::vector<CEBString> names;
  if (!znx_popup::ReadStrings(parser, &count, &names))
    return false;

  QMenu menu;
  const char *commands[] = {"Set first", "Set last", "Move one up", "Move one down"};
  // Ids 1 to 4 match the Edit values SetFirst to MoveOneDown, so OnMenuItem casts them directly.
  for (int id = 1; id <= 4; ++id) {
    QAction *action = menu.addAction(QString::fromLatin1(commands[id - 1]));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnMenuItem(id); });
  }
  // A count of zero still shows the four commands; only the submenus are left out.
  if (count > 0) {
    znx_popup::AddNodeItems(menu.addMenu(QStringLiteral("Set in front of")), names,
                            [this](int id) { OnSortInFrontOf(id); });
    znx_popup::AddNodeItems(menu.addMenu(QStringLiteral("Set behind")), names,
                            [this](int id) { OnSortBehind(id); });
  }
  menu.exec(QCursor::pos());
  return true;
}

void ZnxSortPopupMenu::OnMenuItem(int id) {
  // Any other id names none of the four edits and is ignored.
  if (id < 1 || id > 4)
    return;
  ZnUpdateLocker lock;
  ZnxSortOrder::Apply(static_cast<ZnxSortOrder::Edit>(id), nullptr);
}

void ZnxSortPopupMenu::OnSortBehind(int id) {
  if (ZnNode *node = znx_popup::NodeOfId(id))
    ZnxSortOrder::Apply(ZnxSortOrder::Edit::Behind, node);
}

void ZnxSortPopupMenu::OnSortInFrontOf(int id) {
  if (ZnNode *node = znx_popup::NodeOfId(id))
    ZnxSortOrder::Apply(ZnxSortOrder::Edit::InFrontOf, node);
}
