#pragma once

#include "pxwExport.h"
#include "pxwWindow.h"

#include <cstdint>

// The menu tree of the toolkit window. Every item has a 16-bit id, user data
// and optionally a callback of its own; popups hold further items. Choosing a
// plain item calls its callback, or else the menu callback (pxwCallbackMenu);
// highlighting a popup calls the popup's own callback.

// The id that stands for the menu bar.
inline constexpr int32_t PXW_MENU_BAR = 1;
// Asks for an automatic id (3, 4, ...); callers' own ids start at 0x4000.
inline constexpr int32_t PXW_MENU_AUTO_ID = 2;
inline constexpr int32_t PXW_MENU_FIRST_USER_ID = 0x4000;

extern "C" {

// Appends an item to the popup parentId (or the menu bar); returns its id,
// 0 when the parent is not a popup or the id is refused.
PXW_API int32_t pxwMenuAddItem(int32_t parentId, int32_t id, const char *text, uintptr_t userData,
                               PXWCALLBACKMENU callback);
PXW_API int32_t pxwMenuAddPopup(int32_t parentId, int32_t id, const char *text, uintptr_t userData,
                                PXWCALLBACKMENU callback);
// False when no item has the id.
PXW_API bool pxwMenuRemove(int32_t id);
PXW_API bool pxwMenuRemoveChildren(int32_t popupId);
PXW_API bool pxwMenuSetText(int32_t id, const char *text);
PXW_API bool pxwMenuSetUserData(int32_t id, uintptr_t userData);
// Attach the menu bar to the window, or take it off.
PXW_API bool pxwMenuShow();
PXW_API bool pxwMenuHide();

} // extern "C"
