/*
 * Public menu calls that forward to the shared menu tree and, when the tree changed, have the menu
 * view redraw. Showing or hiding the bar lays the frame out again, so the client area takes up or
 * gives back the bar's height.
 */
#include "pxwMenu.h"

#include "window/internal/WindowState.h"

using pxw::window::state;

namespace {

// Open menus may show what changed, so they close; the bar is drawn again.
bool changed(bool result) {
  if (result)
    state().menuView.changed();
  return result;
}

// The client area grows or shrinks by the bar.
bool attachMenu(bool attached) {
  auto &s = state();
  // Only a window made by pxwWindowCreate has a frame to hold the bar, and a root menu must exist.
  if (!s.own || !s.window || !s.menus.root())
    return false;
  s.menuView.setAttached(attached);
  pxw::window::layoutFrame(s.frameWidth, s.frameHeight);
  return true;
}

} // namespace

int32_t pxwMenuAddItem(int32_t parentId, int32_t id, const char *text, uintptr_t userData,
                       PXWCALLBACKMENU callback) {
  const int32_t added = state().menus.add(parentId, id, text, userData, callback, false);
  changed(added != 0);
  return added;
}

int32_t pxwMenuAddPopup(int32_t parentId, int32_t id, const char *text, uintptr_t userData,
                        PXWCALLBACKMENU callback) {
  const int32_t added = state().menus.add(parentId, id, text, userData, callback, true);
  changed(added != 0);
  return added;
}

bool pxwMenuRemove(int32_t id) { return changed(state().menus.remove(id)); }

bool pxwMenuRemoveChildren(int32_t popupId) {
  return changed(state().menus.removeChildren(popupId));
}

bool pxwMenuSetText(int32_t id, const char *text) {
  return changed(state().menus.setText(id, text));
}

// User data changes nothing that is drawn, so the view is not told.
bool pxwMenuSetUserData(int32_t id, uintptr_t userData) {
  PXWMENUITEM *record = state().menus.findAny(id);
  if (!record)
    return false;
  record->userData = userData;
  return true;
}

bool pxwMenuShow() { return attachMenu(true); }

bool pxwMenuHide() { return attachMenu(false); }
