/*
 * Keeps a menu tree under a fixed bar item with id 1, whose submenu is the root menu, and finds
 * items by id with a depth-first search. Each item's record stores its parent menu and its index
 * there. find rewrites that index on every hit, so it is current when remove and setText use it to
 * reach the item. Ids come from the caller's range or are handed out automatically below it.
 */
#include "window/internal/MenuTree.h"

namespace pxw::window {

namespace {

constexpr int32_t kMenuBarId = 1;
constexpr int32_t kAutoId = 2;
constexpr int32_t kFirstCallerId = 0x4000;
constexpr int32_t kLastId = 0xFFFF;

bool containsMenu(const PXWMENU &menu, HMENU wanted) {
  for (const auto &item : menu.items) {
    // Descends into every submenu, so a menu nested at any depth counts.
    if (item.submenu && (item.submenu.get() == wanted || containsMenu(*item.submenu, wanted)))
      return true;
  }
  return false;
}

} // namespace

// The bar has no parent, so remove and setText refuse it.
MenuTree::MenuTree() : m_bar{static_cast<uint32_t>(kMenuBarId), nullptr, nullptr, 0, nullptr, 0} {}

void MenuTree::createRoot() {
  m_root = std::make_unique<PXWMENU>();
  m_bar.submenu = m_root.get();
}

void MenuTree::destroyRoot() {
  m_root.reset();
  m_bar.submenu = nullptr;
}

// Items are tested before their submenus, so the first match in preorder wins.
template <typename Test> PXWMENUITEM *MenuTree::find(PXWMENU *menu, const Test &test) {
  for (size_t i = 0; i < menu->items.size(); ++i) {
    PXWMENU::Item &item = menu->items[i];
    if (test(*item.record)) {
      item.record->position = static_cast<int32_t>(i);
      return item.record.get();
    }
    if (item.submenu) {
      if (PXWMENUITEM *found = find(item.submenu.get(), test))
        return found;
    }
  }
  return nullptr;
}

PXWMENUITEM *MenuTree::findPopup(int32_t id) {
  if (!m_root)
    return nullptr;
  if (id == kMenuBarId)
    return &m_bar;
  return find(m_root.get(), [id](const PXWMENUITEM &r) {
    return r.id == static_cast<uint32_t>(id) && r.submenu;
  });
}

PXWMENUITEM *MenuTree::findCommand(int32_t id) {
  if (!m_root || id == kMenuBarId)
    return nullptr;
  return find(m_root.get(), [id](const PXWMENUITEM &r) {
    return r.id == static_cast<uint32_t>(id) && !r.submenu;
  });
}

PXWMENUITEM *MenuTree::findAny(int32_t id) {
  if (!m_root)
    return nullptr;
  if (id == kMenuBarId)
    return &m_bar;
  return find(m_root.get(),
              [id](const PXWMENUITEM &r) { return r.id == static_cast<uint32_t>(id); });
}

bool MenuTree::contains(HMENU menu) const {
  return menu && m_root && (menu == m_root.get() || containsMenu(*m_root, menu));
}

int32_t MenuTree::takeId(int32_t id) {
  // Ids 0x4000 to 0xFFFF are taken as the caller gives them, and kAutoId requests the next
  // automatic id. Anything else yields 0, the failure value.
  if (id >= kFirstCallerId && id <= kLastId)
    return id;
  if (id != kAutoId)
    return 0;
  // Automatic ids stay below the callers' range, so the two never meet.
  if (m_autoId + 1 >= kFirstCallerId)
    return 0;
  return ++m_autoId;
}

int32_t MenuTree::add(int32_t parentId, int32_t id, const char *text, uintptr_t userData,
                      PXWCALLBACKMENU callback, bool popup) {
  PXWMENUITEM *parent = findPopup(parentId);
  if (!parent)
    return 0;
  const int32_t newId = takeId(id);
  if (!newId)
    return 0;
  // parent->submenu is the menu to add to; for the bar item that is the root.
  HMENU menu = parent->submenu;
  PXWMENU::Item item;
  item.text = text ? text : "";
  if (popup)
    item.submenu = std::make_unique<PXWMENU>();
  // The position is the item count before the push, which is the new item's index once appended.
  item.record = std::make_unique<PXWMENUITEM>(
      PXWMENUITEM{static_cast<uint32_t>(newId), menu, item.submenu.get(),
                  static_cast<int32_t>(menu->items.size()), callback, userData});
  menu->items.push_back(std::move(item));
  return newId;
}

bool MenuTree::remove(int32_t id) {
  PXWMENUITEM *record = findAny(id);
  if (!record || !record->parent)
    return false;
  auto &items = record->parent->items;
  items.erase(items.begin() + record->position);
  return true;
}

bool MenuTree::removeChildren(int32_t popupId) {
  PXWMENUITEM *record = findPopup(popupId);
  if (!record)
    return false;
  // Clearing destroys the child items together with their records and submenus.
  record->submenu->items.clear();
  return true;
}

bool MenuTree::setText(int32_t id, const char *text) {
  PXWMENUITEM *record = findAny(id);
  if (!record || !record->parent)
    return false;
  record->parent->items[record->position].text = text ? text : "";
  return true;
}

} // namespace pxw::window
