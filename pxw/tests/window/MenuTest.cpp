/*
 * Builds menu trees through the pxwMenu calls and checks id allocation, tree edits, and how menu
 * interaction reaches callbacks. Popups hang under PXW_MENU_BAR or under other popups, and each
 * node carries an id, user data and optionally a callback. Choosing an item that has its own
 * callback records it as "item"; otherwise the menu callback records it as "menu". A popup's own
 * callback runs when it is opened or highlighted, which lets it rebuild its children before it
 * shows. The interactive tests open the bar with clicks or keys through the X connection and wait
 * for popups and recorded events.
 */
#include "WindowTestDriver.h"

using namespace pxwtest;

namespace {

using Menus = WindowTest;

// Searches the whole record, so earlier events do not hide a later match.
bool hasMenuEvent(const MenuEvent &wanted) {
  const auto &menus = record().menus;
  return std::find(menus.begin(), menus.end(), wanted) != menus.end();
}

// An item callback that records the choice as onMenuItem does, then deletes the very item it was
// called for.
void removeOwnItem(unsigned short id, uintptr_t userData) {
  onMenuItem(id, userData);
  EXPECT_TRUE(pxwMenuRemove(id));
}

// Popups that fill themselves as they are highlighted, as a list of recent
// files does.
void fillRecent(unsigned short id, uintptr_t userData) {
  onMenuItem(id, userData);
  // Clearing first keeps each highlight from stacking another copy of the entries.
  pxwMenuRemoveChildren(id);
  pxwMenuAddItem(id, 0x4311, "scene.zn2", 53, nullptr);
}
void fillFile(unsigned short id, uintptr_t userData) {
  onMenuItem(id, userData);
  pxwMenuRemoveChildren(id);
  pxwMenuAddItem(id, 0x4301, "Open", 0, nullptr);
  // The nested popup gets a placeholder child; fillRecent replaces it with the real entry when
  // Recent is highlighted.
  const int32_t recent = pxwMenuAddPopup(id, 0x4310, "Recent", 52, &fillRecent);
  pxwMenuAddItem(recent, 0x4399, "(none yet)", 0, nullptr);
}

} // namespace

// Automatic ids count on from 3 through the whole run (the first one this
// test gets depends on what ran before it), below the callers' own.
TEST_F(Menus, IdsAreGivenAsDesigned) {
  // An explicitly given id that is accepted comes back unchanged.
  const int32_t file = pxwMenuAddPopup(PXW_MENU_BAR, 0x4100, "&File", 0, nullptr);
  EXPECT_EQ(file, 0x4100);
  const int32_t first = pxwMenuAddItem(file, PXW_MENU_AUTO_ID, "One", 0, nullptr);
  // Automatic ids start at 3 and stay below 0x3FFF.
  EXPECT_GE(first, 3);
  EXPECT_LT(first, 0x3FFF);
  EXPECT_EQ(pxwMenuAddItem(file, PXW_MENU_AUTO_ID, "Two", 0, nullptr), first + 1);
  // Each refused id gives 0. The id 5 lies in the automatic range, and 0 and 1 lie below it.
  // 0x3FFF is just under the first accepted own id, 0x4000, and 0x10000 exceeds 0xFFFF. Negative
  // ids are refused too.
  for (const int32_t refused : {5, 0, 1, 0x3FFF, 0x10000, -1, -0x4000})
    EXPECT_EQ(pxwMenuAddItem(file, refused, "Refused", 0, nullptr), 0) << refused;
  EXPECT_EQ(pxwMenuAddItem(file, 0x4000, "Own", 0, nullptr), 0x4000);
  EXPECT_EQ(pxwMenuAddItem(file, 0xFFFF, "Last", 0, nullptr), 0xFFFF);
  // Parents are popups or the bar: a plain item or a missing id is none.
  EXPECT_EQ(pxwMenuAddItem(0x4000, 0x4001, "Under a plain item", 0, nullptr), 0);
  EXPECT_EQ(pxwMenuAddPopup(0x4999, 0x4001, "Under nothing", 0, nullptr), 0);
  const int32_t sub = pxwMenuAddPopup(file, 0x4200, "Sub", 0, nullptr);
  EXPECT_EQ(sub, 0x4200);
  // The automatic counter is shared across parents, so the third automatic id is first + 2 even
  // inside another popup.
  EXPECT_EQ(pxwMenuAddItem(sub, PXW_MENU_AUTO_ID, "Deep", 0, nullptr), first + 2);
}

TEST_F(Menus, TreeEditsFindTheirItems) {
  const int32_t file = pxwMenuAddPopup(PXW_MENU_BAR, 0x4100, "File", 0, nullptr);
  const int32_t sub = pxwMenuAddPopup(file, 0x4200, "Sub", 0, nullptr);
  pxwMenuAddItem(sub, 0x4201, "Deep", 0, nullptr);
  pxwMenuAddItem(file, 0x4101, "Plain", 0, nullptr);

  // Edits search the whole tree, so an item two levels down is found by its id alone.
  EXPECT_TRUE(pxwMenuSetText(0x4201, "Deeper"));
  EXPECT_TRUE(pxwMenuSetUserData(0x4201, 99));
  EXPECT_FALSE(pxwMenuSetText(0x4999, "Nobody"));
  EXPECT_FALSE(pxwMenuSetUserData(0x4999, 1));
  // The bar is a parent only: it has no text to set and cannot be removed.
  EXPECT_FALSE(pxwMenuSetText(PXW_MENU_BAR, "The bar has no text"));
  EXPECT_FALSE(pxwMenuRemove(PXW_MENU_BAR));

  // Only popups have children to remove.
  EXPECT_FALSE(pxwMenuRemoveChildren(0x4101));
  EXPECT_TRUE(pxwMenuRemoveChildren(sub));
  // RemoveChildren already deleted 0x4201, so removing it again finds nothing.
  EXPECT_FALSE(pxwMenuRemove(0x4201));
  // A popup goes with what it holds.
  pxwMenuAddItem(sub, 0x4202, "Again", 0, nullptr);
  EXPECT_TRUE(pxwMenuRemove(sub));
  EXPECT_FALSE(pxwMenuRemove(0x4202));
  // Once the popup is removed, its id no longer names a parent.
  EXPECT_EQ(pxwMenuAddItem(sub, 0x4203, "Under a removed popup", 0, nullptr), 0);
  // Clearing the bar also removes the top-level File popup, so removing File afterwards fails.
  EXPECT_TRUE(pxwMenuRemoveChildren(PXW_MENU_BAR));
  EXPECT_FALSE(pxwMenuRemove(file));
}

TEST_F(Menus, NoMenusWithoutTheWindow) {
  closeWindow();
  // Without a window, adding returns 0 and the bar can be neither shown nor hidden.
  EXPECT_EQ(pxwMenuAddPopup(PXW_MENU_BAR, 0x4100, "File", 0, nullptr), 0);
  EXPECT_FALSE(pxwMenuShow());
  EXPECT_FALSE(pxwMenuHide());
}

TEST_F(Menus, ChoosingAnItemCallsItsCallbackElseTheMenuCallback) {
  // Item 0x4101 has its own callback, while 0x4102 has none and falls through to the menu
  // callback.
  const int32_t file = pxwMenuAddPopup(PXW_MENU_BAR, 0x4100, "&File", 1, nullptr);
  pxwMenuAddItem(file, 0x4101, "&Open\tCtrl+O", 7, &onMenuItem);
  pxwMenuAddItem(file, 0x4102, "&Quit", 9, nullptr);
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] { m_input.clickFirstBarItem(); }),
      until([&] { return m_input.popups().size() == 1; }),
      act([&] { m_input.clickPopupItem(m_input.popups()[0], 0, 2); }),
      until([&] { return record().menus.size() == 1 && m_input.popups().empty(); }),
      act([&] {
        // Changed user data takes effect at the next choice, so the second event carries 10, not
        // 9.
        pxwMenuSetUserData(0x4102, 10);
        m_input.clickFirstBarItem();
      }),
      until([&] { return m_input.popups().size() == 1; }),
      act([&] { m_input.clickPopupItem(m_input.popups()[0], 1, 2); }),
      until([&] { return record().menus.size() == 2; }),
  }));
  EXPECT_EQ(record().menus, (std::vector<MenuEvent>{{0x4101, 7, "item"}, {0x4102, 10, "menu"}}));
  // The clicks went to the menus, not to the mouse callback.
  EXPECT_TRUE(record().buttons().empty());
}

TEST_F(Menus, HighlightingAPopupCallsItsOwnCallback) {
  // Both popups carry onMenuItem, so opening or highlighting them records an "item" event with
  // their own user data.
  const int32_t file = pxwMenuAddPopup(PXW_MENU_BAR, 0x4100, "File", 11, &onMenuItem);
  pxwMenuAddItem(file, 0x4101, "Plain", 0, nullptr);
  const int32_t recent = pxwMenuAddPopup(file, 0x4110, "Recent", 12, &onMenuItem);
  pxwMenuAddItem(recent, 0x4111, "scene.zn2", 13, nullptr);
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] { m_input.clickFirstBarItem(); }),
      until([] {
        return hasMenuEvent({0x4100, 11, "item"});
      }),
      until([&] { return m_input.popups().size() == 1; }),
      actAndSettle([&] { m_input.moveToPopupItem(m_input.popups()[0], 0, 2); }),
      act([&] {
        // Hovering the plain item first adds nothing: only popups report being highlighted.
        EXPECT_EQ(record().menus.size(), 1u);
        m_input.moveToPopupItem(m_input.popups()[0], 1, 2);
      }),
      until([&] {
        // Highlighting Recent both runs its callback and opens it as a second popup.
        return hasMenuEvent({0x4110, 12, "item"}) && m_input.popups().size() == 2;
      }),
      act([&] { m_input.clickPopupItem(m_input.popups()[1], 0, 1); }),
      until([] {
        // The leaf has no callback, so choosing it reaches the menu callback.
        return hasMenuEvent({0x4111, 13, "menu"});
      }),
  }));
  // There are exactly three events: File opening, the Recent highlight and the leaf's command.
  EXPECT_EQ(record().menus.size(), 3u);
}

TEST_F(Menus, APopupMayFillItselfAsItIsHighlighted) {
  // File starts empty. fillFile gives it Open and Recent when the bar opens it, and fillRecent
  // later replaces Recent's placeholder.
  pxwMenuAddPopup(PXW_MENU_BAR, 0x4300, "File", 51, &fillFile);
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] { m_input.clickFirstBarItem(); }),
      // The popup was empty when the bar opened it; it shows once filled.
      until([&] { return hasMenuEvent({0x4300, 51, "item"}) && m_input.popups().size() == 1; }),
      act([&] { m_input.moveToPopupItem(m_input.popups()[0], 1, 2); }),
      until([&] { return hasMenuEvent({0x4310, 52, "item"}) && m_input.popups().size() == 2; }),
      actAndSettle([] {}),
      act([&] { m_input.clickPopupItem(m_input.popups()[1], 0, 1); }),
      until([] { return hasMenuEvent({0x4311, 53, "menu"}); }),
  }));
  // There are three events: the two popups' fills and the chosen file.
  EXPECT_EQ(record().menus.size(), 3u);
}

// A plain item is named by its id, a popup by its position: a plain item
// whose id equals a popup's position must not wake the popup.
TEST_F(Menus, AHighlightedPlainItemIsNotTakenForAPopup) {
  const int32_t file = pxwMenuAddPopup(PXW_MENU_BAR, 0x4100, "File", 0, nullptr);
  const int32_t plain = pxwMenuAddItem(file, PXW_MENU_AUTO_ID, "Plain", 0, nullptr);
  ASSERT_GE(plain, 3);
  ASSERT_LT(plain, 40);
  // The fillers take positions 1 through plain - 1, which puts the popup at position plain. With
  // plain = 3, fillers 0x4001 and 0x4002 sit at 1 and 2 and the popup at 3, equal to the plain
  // item's id.
  for (int32_t i = 1; i < plain; ++i)
    pxwMenuAddItem(file, 0x4000 + i, "Filler", 0, nullptr);
  const int32_t popup = pxwMenuAddPopup(file, 0x4200, "Popup", 21, &onMenuItem);
  pxwMenuAddItem(popup, 0x4201, "Inner", 0, nullptr);
  // The plain item, plain - 1 fillers and the popup make plain + 1 entries.
  const int count = plain + 1;
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] { m_input.clickFirstBarItem(); }),
      until([&] { return m_input.popups().size() == 1; }),
      actAndSettle([&] { m_input.moveToPopupItem(m_input.popups()[0], 0, count); }),
      actAndSettle([] {}),
      act([&] {
        // Hovering the plain item, even after an extra settle, woke nothing.
        EXPECT_TRUE(record().menus.empty());
        m_input.moveToPopupItem(m_input.popups()[0], plain, count);
      }),
      until([] {
        return hasMenuEvent({0x4200, 21, "item"});
      }),
      act([&] { m_input.tap(XK_Escape); }),
  }));
  // Escape closed the menu without a command, leaving only the popup's highlight event.
  EXPECT_EQ(record().menus.size(), 1u);
}

TEST_F(Menus, KeyboardDrivesTheMenus) {
  const int32_t file = pxwMenuAddPopup(PXW_MENU_BAR, 0x4100, "File", 31, &onMenuItem);
  pxwMenuAddItem(file, 0x4101, "One", 0, nullptr);
  const int32_t sub = pxwMenuAddPopup(file, 0x4110, "Sub", 32, &onMenuItem);
  pxwMenuAddItem(sub, 0x4111, "Deep", 33, nullptr);
  const int32_t edit = pxwMenuAddPopup(PXW_MENU_BAR, 0x4200, "Edit", 0, nullptr);
  pxwMenuAddItem(edit, 0x4201, "Undo", 34, nullptr);
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] { m_input.tap(XK_F10); }),
      until([&] {
        // F10 opens the first bar menu, which runs File's callback.
        return hasMenuEvent({0x4100, 31, "item"}) && m_input.popups().size() == 1;
      }),
      act([&] { m_input.tap(XK_Down); }),
      until([] {
        // Down moves the highlight from One to Sub, whose highlight runs its callback.
        return hasMenuEvent({0x4110, 32, "item"});
      }),
      act([&] { m_input.tap(XK_Right); }),
      until([&] { return m_input.popups().size() == 2; }),
      act([&] { m_input.tap(XK_Return); }),
      until([] {
        // Deep has no callback, so Return on it reaches the menu callback.
        return hasMenuEvent({0x4111, 33, "menu"});
      }),
      // From a plain item, Right goes on to the next menu of the bar.
      act([&] { m_input.tap(XK_F10); }),
      until([&] { return m_input.popups().size() == 1; }),
      act([&] {
        // With the highlight on One, Right opens Edit and Return chooses its first item, Undo.
        m_input.tap(XK_Right);
        m_input.tap(XK_Return);
      }),
      until([] {
        return hasMenuEvent({0x4201, 34, "menu"});
      }),
      // Escape leaves without a command.
      act([&] { m_input.tap(XK_F10); }),
      until([&] { return m_input.popups().size() == 1; }),
      act([&] { m_input.tap(XK_Escape); }),
      until([&] { return m_input.popups().empty(); }),
      act([&] { m_input.tap(XK_q); }),
      until([] { return !record().keys.empty(); }),
  }));
  // Only the last key, pressed with the menus closed, reached the key callback.
  EXPECT_EQ(record().keys, (std::vector<std::pair<int, int>>{{1, 'Q'}, {2, 'Q'}}));
  // Two commands went through the menu callback, Deep and Undo; Escape added none.
  EXPECT_EQ(std::count_if(record().menus.begin(), record().menus.end(),
                          [](const MenuEvent &e) { return e.from == "menu"; }),
            2);
}

TEST_F(Menus, ClickingElsewhereClosesTheMenusWithoutACommand) {
  const int32_t file = pxwMenuAddPopup(PXW_MENU_BAR, 0x4100, "File", 0, nullptr);
  pxwMenuAddItem(file, 0x4101, "One", 0, nullptr);
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] { m_input.clickFirstBarItem(); }),
      until([&] { return m_input.popups().size() == 1; }),
      act([&] {
        // A click near the client's right edge lands on no popup. It closes the menus and is not
        // passed to the mouse callback.
        m_input.moveToClient(kWidth - 10, 10);
        m_input.click(Button1);
      }),
      until([&] { return m_input.popups().empty(); }),
      actAndSettle([] {}),
  }));
  EXPECT_TRUE(record().menus.empty());
  EXPECT_TRUE(record().buttons().empty());
}

TEST_F(Menus, ACallbackMayRemoveItsOwnItem) {
  const int32_t file = pxwMenuAddPopup(PXW_MENU_BAR, 0x4100, "File", 0, nullptr);
  // Its callback removes the item while the menu is still handling that choice.
  pxwMenuAddItem(file, 0x4101, "Once", 41, &removeOwnItem);
  pxwMenuAddItem(file, 0x4102, "Always", 42, nullptr);
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] { m_input.clickFirstBarItem(); }),
      until([&] { return m_input.popups().size() == 1; }),
      act([&] { m_input.clickPopupItem(m_input.popups()[0], 0, 2); }),
      until([] { return record().menus.size() == 1; }),
      act([&] { m_input.clickFirstBarItem(); }),
      until([&] { return m_input.popups().size() == 1; }),
      act([&] { m_input.clickPopupItem(m_input.popups()[0], 0, 1); }),
      until([] { return record().menus.size() == 2; }),
  }));
  // Once is gone at the second opening, so index 0 of a single item is Always, which goes through
  // the menu callback.
  EXPECT_EQ(record().menus, (std::vector<MenuEvent>{{0x4101, 41, "item"}, {0x4102, 42, "menu"}}));
}

TEST_F(Menus, HidingTheBarGivesItsRowToTheClientArea) {
  int barHeight = 0;
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] {
        // The frame is taller than the client by the bar's height.
        barHeight = m_input.attributes(m_window).height - kHeight;
        EXPECT_TRUE(pxwMenuHide());
      }),
      until([&] { return record().sizes.back() == std::make_pair(kWidth, kHeight + barHeight); }),
      act([] { EXPECT_TRUE(pxwMenuShow()); }),
      until([&] { return record().sizes.back() == std::make_pair(kWidth, kHeight); }),
  }));
  // A bar of zero height would make the size checks above pass without proving anything.
  EXPECT_GT(barHeight, 0);
}
