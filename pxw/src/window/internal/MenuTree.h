#pragma once

#include "pxwWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One record per menu item; the item in its menu points to it.
struct PXWMENUITEM {
  uint32_t id;      // a 16-bit command id
  HMENU parent;     // the menu that holds the item
  HMENU submenu;    // the popup's own menu; null for a plain item
  int32_t position; // in the parent, refreshed by every lookup
  PXWCALLBACKMENU callback;
  uintptr_t userData;
};

// A menu: its items in order. Each item owns its record and, for a popup,
// its menu.
struct PXWMENU {
  struct Item {
    std::string text;
    std::unique_ptr<PXWMENUITEM> record;
    std::unique_ptr<PXWMENU> submenu;
  };
  std::vector<Item> items;
};

namespace pxw::window {

// The menu tree of the toolkit window, reached through the menu bar's record
// (id 1) whose submenu is the root menu.
class MenuTree {
public:
  MenuTree();

  void createRoot();
  void destroyRoot();
  HMENU root() const { return m_root.get(); }

  // Depth-first lookups from the root menu; each refreshes the position of
  // the record it finds. Id 1 is always the menu bar.
  PXWMENUITEM *findPopup(int32_t id);
  PXWMENUITEM *findCommand(int32_t id);
  PXWMENUITEM *findAny(int32_t id);
  bool contains(HMENU menu) const;

  // The id given to the new item, or 0.
  int32_t add(int32_t parentId, int32_t id, const char *text, uintptr_t userData,
              PXWCALLBACKMENU callback, bool popup);
  bool remove(int32_t id);
  bool removeChildren(int32_t popupId);
  bool setText(int32_t id, const char *text);

private:
  template <typename Test> PXWMENUITEM *find(PXWMENU *menu, const Test &test);
  int32_t takeId(int32_t id);

  std::unique_ptr<PXWMENU> m_root;
  PXWMENUITEM m_bar;
  uint16_t m_autoId = 2;
};

} // namespace pxw::window
