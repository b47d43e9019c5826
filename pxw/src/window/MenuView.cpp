/*
 * Draws a menu bar as a child window of the frame and each open popup as an override-redirect
 * window on the root, and turns pointer and key input into menu navigation. The open popups form a
 * stack, m_levels: level 0 hangs from the lit bar item m_barItem, and each deeper level hangs from
 * the lit row of the one above it. While any bar item is open, pointer and keyboard are grabbed on
 * the bar (m_tracking), and wants and handle take that input ahead of the program's window. Each
 * highlight is posted as WM_MENUSELECT and each chosen item as WM_COMMAND; close posts a
 * WM_MENUSELECT with high word 0xFFFF and lParam 0.
 */
#include "window/internal/MenuView.h"

#include "window/internal/KeyMap.h"
#include "window/internal/MenuTree.h"
#include "window/internal/MessageQueue.h"
#include "window/internal/WindowState.h"

#include <X11/Xutil.h>

#include <algorithm>

namespace pxw::window {

namespace {

constexpr int kBarPadding = 8;    // left and right of a bar item's text
constexpr int kPopupPadding = 12; // left and right of a popup's texts
constexpr int kShortcutGap = 24;  // between an item's text and its shortcut
constexpr int kArrowWidth = 14;   // the mark of an item that opens a popup
// Space above and below the text, so the item height is ascent + descent + 2 * this.
constexpr int kVerticalPadding = 3;
// Floor for a popup's width, even when every text is short or the menu has no items.
constexpr int kMinPopupWidth = 60;

// Menu texts mark their mnemonic letter with '&' ("&&" is an '&') and put
// the shortcut after a tab; the text shows without the marks.
std::string labelOf(const std::string &text) {
  std::string label;
  // find gives npos when there is no tab, and min turns that into the whole text.
  const size_t end = std::min(text.find('\t'), text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '&') {
      // "A&&B" shows as "A&B" and "&File" as "File"; an '&' at the end of the label is dropped.
      if (i + 1 < end && text[i + 1] == '&')
        ++i;
      else
        continue;
    }
    label += text[i];
  }
  return label;
}

std::string shortcutOf(const std::string &text) {
  const size_t tab = text.find('\t');
  // "Open\tCtrl+O" gives "Ctrl+O"; a text with no tab gives an empty shortcut, which draws
  // nothing.
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

unsigned long colour(Display *display, unsigned int rgb, unsigned long fallback) {
  XColor c{};
  // Scales each 8-bit channel to X's 16 bits, e.g. 0xD4 becomes 0xD4D4; if the colormap cannot
  // allocate the colour, the given fallback pixel is used instead.
  c.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101);
  c.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101);
  c.blue = static_cast<unsigned short>((rgb & 0xFF) * 0x101);
  c.flags = DoRed | DoGreen | DoBlue;
  if (!XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &c))
    return fallback;
  return c.pixel;
}

// A submenu with no items opens no popup, yet it still counts as a submenu elsewhere, so choosing
// it runs no command.
bool opensPopup(const PXWMENU::Item &item) { return item.submenu && !item.submenu->items.empty(); }

} // namespace

bool MenuView::create(Display *display, Window frame) {
  // Calling destroy first means a second create frees the old font, GC and bar before replacing
  // them.
  destroy();
  // The font names are tried in order, and the first that loads is kept; if none loads, create
  // returns false and m_display stays unset.
  for (const char *name : {"fixed", "-*-*-medium-r-normal--13-*-*-*-*-*-iso8859-1", "*"}) {
    m_font = XLoadQueryFont(display, name);
    if (m_font)
      break;
  }
  if (!m_font)
    return false;
  m_display = display;
  m_frame = frame;
  const int screen = DefaultScreen(display);
  m_text = colour(display, 0x000000, BlackPixel(display, screen));
  m_background = colour(display, 0xD4D0C8, WhitePixel(display, screen));
  m_highlight = colour(display, 0x0A246A, BlackPixel(display, screen));
  m_highlightText = colour(display, 0xFFFFFF, WhitePixel(display, screen));
  // For example, ascent 11 and descent 2 give 11 + 2 + 6 = 19 pixels per row on the bar and in
  // every popup.
  m_itemHeight = m_font->ascent + m_font->descent + 2 * kVerticalPadding;

  XSetWindowAttributes a{};
  a.background_pixel = m_background;
  a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
  // The bar starts 1 pixel wide because X rejects a zero size; resize gives it its real width, and
  // it stays unmapped until setAttached(true).
  m_bar = XCreateWindow(display, frame, 0, 0, 1, static_cast<unsigned int>(m_itemHeight), 0,
                        CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &a);
  m_gc = XCreateGC(display, m_bar, 0, nullptr);
  XSetFont(display, m_gc, m_font->fid);
  return true;
}

void MenuView::destroy() {
  // With no display, nothing was created, so calling destroy before create or twice does nothing.
  if (!m_display)
    return;
  // Popups are destroyed while the display is still set, before the bar they depend on.
  closeLevelsFrom(0);
  if (m_tracking) {
    XUngrabPointer(m_display, CurrentTime);
    XUngrabKeyboard(m_display, CurrentTime);
  }
  if (m_gc)
    XFreeGC(m_display, m_gc);
  if (m_font)
    XFreeFont(m_display, m_font);
  if (m_bar)
    XDestroyWindow(m_display, m_bar);
  m_display = nullptr;
  m_frame = m_bar = 0;
  m_gc = nullptr;
  m_font = nullptr;
  m_attached = m_tracking = false;
  m_barItem = -1;
  m_width = 0;
}

void MenuView::setAttached(bool attached) {
  if (!m_bar)
    return;
  // Detaching closes the menus first, which releases any grab held on the bar before the bar is
  // unmapped.
  if (!attached)
    close();
  m_attached = attached;
  if (attached)
    XMapWindow(m_display, m_bar);
  else
    XUnmapWindow(m_display, m_bar);
}

void MenuView::resize(int width) {
  // The width is kept even without a bar, because drawBar and hitTest use it; the window itself is
  // never narrower than 1 pixel.
  m_width = width;
  if (m_bar)
    XResizeWindow(m_display, m_bar, static_cast<unsigned int>(std::max(1, width)),
                  static_cast<unsigned int>(m_itemHeight));
}

void MenuView::changed() {
  PXWMENU *root = state().menus.root();
  // If nothing is being tracked, or the open bar item's index no longer exists in the tree,
  // everything closes and only the bar is redrawn.
  if (!m_tracking || !root || m_barItem < 0 || m_barItem >= static_cast<int>(root->items.size())) {
    close();
    drawBar();
    return;
  }
  // A popup's own callback may fill the popup as it is highlighted: the open
  // menus follow the tree as far as it still has them, rather than closing
  // under the user.
  std::vector<int> lit;
  // Each level's lit row is saved, every popup is rebuilt from the current tree, and then the
  // saved rows are restored level by level.
  for (const Level &level : m_levels)
    lit.push_back(level.highlight);
  const size_t wasOpen = m_levels.size();
  const bool openDeepest = m_openDeepest;
  closeLevelsFrom(0);
  drawBar();
  openBarPopup();
  // For example, three open levels with rows 2, 0 and -1: row 2 is lit and its submenu reopened,
  // then row 0 likewise, and the walk stops at -1. Rows are set directly rather than through
  // highlight(), so no WM_MENUSELECT is posted again; the new windows draw on their own Expose.
  for (size_t l = 0; l < m_levels.size() && l < lit.size(); ++l) {
    const int index = lit[l];
    if (index < 0 || index >= static_cast<int>(m_levels[l].menu->items.size()))
      break;
    m_levels[l].highlight = index;
    // A submenu is reopened only where one was open before, or at the deepest level when it had
    // been opened by hovering over a row.
    if (l + 1 < wasOpen || (l + 1 == wasOpen && openDeepest))
      openSubmenu(static_cast<int>(l));
  }
  // closeLevelsFrom cleared the flag, so it is put back as it was.
  m_openDeepest = openDeepest;
}

bool MenuView::wants(const XEvent &event) const {
  if (!m_bar)
    return false;
  const Window window = event.xany.window;
  if (window == m_bar)
    return true;
  for (const Level &level : m_levels) {
    if (level.window == window)
      return true;
  }
  switch (event.type) {
  case ButtonPress:
  case ButtonRelease:
  case MotionNotify:
  case KeyPress:
  case KeyRelease:
    // While tracking, every button, motion and key event is taken, whatever its window, so the
    // program's own window sees none of them until the menus close.
    return m_tracking;
  default:
    return false;
  }
}

void MenuView::handle(const XEvent &event) {
  switch (event.type) {
  case Expose:
    // Only the last Expose of a run (count 0) repaints, and it repaints the whole window.
    if (event.xexpose.count != 0)
      break;
    if (event.xexpose.window == m_bar)
      drawBar();
    for (const Level &level : m_levels) {
      if (level.window == event.xexpose.window)
        drawLevel(level);
    }
    break;
  case ButtonPress:
  case ButtonRelease:
  case MotionNotify:
    // Pointer events go through even when not tracking, because a press on the bar is what starts
    // tracking.
    pointer(event);
    break;
  case KeyPress:
    if (m_tracking) {
      bool extended = false;
      key(virtualKeyOf(event.xkey, extended));
    }
    break;
  default:
    break;
  }
}

void MenuView::openFromKeyboard() {
  PXWMENU *root = state().menus.root();
  // Does nothing while the bar is detached or has no items; otherwise it opens the first bar item
  // and lights the first row of its popup.
  if (!m_attached || !root || root->items.empty())
    return;
  openBarItem(0);
  if (!m_levels.empty())
    highlight(0, 0, false);
}

void MenuView::close() {
  // Returns early when nothing is open, so the closing WM_MENUSELECT is not posted again.
  if (!m_tracking && m_levels.empty() && m_barItem < 0)
    return;
  closeLevelsFrom(0);
  if (m_tracking) {
    XUngrabPointer(m_display, CurrentTime);
    XUngrabKeyboard(m_display, CurrentTime);
    m_tracking = false;
  }
  m_barItem = -1;
  drawBar();
  // High word 0xFFFF with lParam 0 marks the menus closing; the window procedure skips such a
  // message instead of treating it as a selection.
  postMessage(state().window, WM_MENUSELECT, pxwMakeLong(0, 0xFFFF), 0);
}

int MenuView::textWidth(const std::string &text) const {
  return XTextWidth(m_font, text.data(), static_cast<int>(text.size()));
}

int MenuView::barItemX(int index) const {
  const PXWMENU *root = state().menus.root();
  int x = 0;
  // Sums the widths of the items before index, stopping at the item count; e.g. labels 20 and 30
  // px wide put item 2 at 36 + 46 = 82.
  for (int i = 0; root && i < index && i < static_cast<int>(root->items.size()); ++i)
    x += textWidth(labelOf(root->items[i].text)) + 2 * kBarPadding;
  return x;
}

MenuView::Hit MenuView::hitTest(int rootX, int rootY) const {
  // Popups are checked deepest first, so where a submenu overlaps its parent, the submenu wins.
  for (int l = static_cast<int>(m_levels.size()) - 1; l >= 0; --l) {
    const Level &level = m_levels[l];
    if (rootX >= level.x && rootX < level.x + level.width && rootY >= level.y &&
        rootY < level.y + level.height) {
      // Level x and y lie just inside the border, so the row is the offset divided by the row
      // height, e.g. 40 pixels down with 19-pixel rows is row 2.
      const int index = (rootY - level.y) / m_itemHeight;
      const bool valid = index < static_cast<int>(level.menu->items.size());
      return {Hit::Popup, l, valid ? index : -1};
    }
  }
  int barX = 0, barY = 0;
  Window child = 0;
  // The bar's root position is queried on each test; a detached bar is never hit.
  if (!m_attached || !XTranslateCoordinates(m_display, m_bar, DefaultRootWindow(m_display), 0, 0,
                                            &barX, &barY, &child))
    return {};
  if (rootY < barY || rootY >= barY + m_itemHeight || rootX < barX || rootX >= barX + m_width)
    return {};
  const PXWMENU *root = state().menus.root();
  int x = barX;
  for (int i = 0; root && i < static_cast<int>(root->items.size()); ++i) {
    const int width = textWidth(labelOf(root->items[i].text)) + 2 * kBarPadding;
    if (rootX >= x && rootX < x + width)
      return {Hit::Bar, -1, i};
    x += width;
  }
  // A point on the bar past its last item is a bar hit with index -1, so a press there closes the
  // menus.
  return {Hit::Bar, -1, -1};
}

void MenuView::startTracking() {
  // Grabbing only once keeps repeated calls from grabbing again.
  if (m_tracking)
    return;
  // The grab brings every pointer and key event to the bar until the menus close.
  XGrabPointer(m_display, m_bar, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
               GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  XGrabKeyboard(m_display, m_bar, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  m_tracking = true;
}

void MenuView::openBarItem(int index) {
  PXWMENU *root = state().menus.root();
  // Out-of-range indexes are ignored; the select message is posted before the popup opens.
  if (!root || index < 0 || index >= static_cast<int>(root->items.size()))
    return;
  closeLevelsFrom(0);
  m_barItem = index;
  startTracking();
  drawBar();
  notifySelect(root, index);
  openBarPopup();
}

void MenuView::openBarPopup() {
  // Expects m_barItem to be a valid index of the root menu; callers set or check it first.
  PXWMENU::Item &item = state().menus.root()->items[m_barItem];
  if (!opensPopup(item))
    return;
  int barX = 0, barY = 0;
  Window child = 0;
  XTranslateCoordinates(m_display, m_bar, DefaultRootWindow(m_display), 0, 0, &barX, &barY, &child);
  // The popup hangs just below the bar, starting at the item's left edge.
  openLevel(item.submenu.get(), barX + barItemX(m_barItem), barY + m_itemHeight);
}

void MenuView::openSubmenu(int level) {
  const Level &l = m_levels[level];
  // Expects the level to have a lit row.
  PXWMENU::Item &item = l.menu->items[l.highlight];
  if (opensPopup(item))
    openLevel(item.submenu.get(), l.x + l.width + 1, l.y + l.highlight * m_itemHeight - 1);
}

void MenuView::openLevel(PXWMENU *menu, int x, int y) {
  int width = kMinPopupWidth;
  for (const PXWMENU::Item &item : menu->items) {
    const std::string shortcut = shortcutOf(item.text);
    // Each row needs room for its label, padding on both sides and the arrow column, plus the gap
    // and shortcut when it has one; the widest row sets the width.
    int w = textWidth(labelOf(item.text)) + 2 * kPopupPadding + kArrowWidth;
    if (!shortcut.empty())
      w += kShortcutGap + textWidth(shortcut);
    width = std::max(width, w);
  }
  const int height = m_itemHeight * static_cast<int>(menu->items.size());
  const int screen = DefaultScreen(m_display);
  const int screenWidth = DisplayWidth(m_display, screen);
  const int screenHeight = DisplayHeight(m_display, screen);
  // Clamped so the popup and its 2 border pixels stay on screen, e.g. 200 wide on a 1024 screen at
  // x 900 moves to 822.
  x = std::max(0, std::min(x, screenWidth - width - 2));
  y = std::max(0, std::min(y, screenHeight - height - 2));

  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.save_under = True;
  a.background_pixel = m_background;
  a.border_pixel = m_text;
  a.event_mask = ExposureMask;
  const Window window = XCreateWindow(
      m_display, DefaultRootWindow(m_display), x, y, static_cast<unsigned int>(width),
      static_cast<unsigned int>(height), 1, CopyFromParent, InputOutput, CopyFromParent,
      CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWBorderPixel | CWEventMask, &a);
  XMapRaised(m_display, window);
  // The stored origin is the inside corner, one pixel past the border, which hitTest and
  // openSubmenu rely on; -1 means no row is lit.
  m_levels.push_back({menu, window, x + 1, y + 1, width, height, -1});
}

void MenuView::closeLevelsFrom(int level) {
  // Pops from the deepest level down to level, so closeLevelsFrom(0) closes all; closing any level
  // clears m_openDeepest.
  while (static_cast<int>(m_levels.size()) > level) {
    XDestroyWindow(m_display, m_levels.back().window);
    m_levels.pop_back();
    m_openDeepest = false;
  }
}

void MenuView::highlight(int level, int index, bool openPopup) {
  // Deeper popups hang off the row that was lit before, so they close first.
  closeLevelsFrom(level + 1);
  Level &l = m_levels[level];
  l.highlight = index;
  drawLevel(l);
  // Records whether the deepest lit row has its submenu open, which changed uses when it rebuilds
  // the popups.
  m_openDeepest = openPopup;
  notifySelect(l.menu, index);
  if (openPopup)
    openSubmenu(level);
}

void MenuView::activate(int level, int index) {
  PXWMENU::Item &item = m_levels[level].menu->items[index];
  // A submenu is opened if it is not already open under this row, and its first row is lit if
  // nothing there is lit yet, so Enter and Right step into it. A submenu with no items opens
  // nothing and does nothing.
  if (item.submenu) {
    if (static_cast<int>(m_levels.size()) <= level + 1 || m_levels[level].highlight != index)
      highlight(level, index, true);
    if (static_cast<int>(m_levels.size()) > level + 1 && m_levels[level + 1].highlight < 0)
      highlight(level + 1, 0, false);
    return;
  }
  command(item.record->id);
}

void MenuView::command(uint32_t id) {
  // Closing first releases the grabs before the command is queued; the high word 0 is what the
  // window procedure requires before it looks the id up.
  close();
  postMessage(state().window, WM_COMMAND, pxwMakeLong(id, 0), 0);
}

void MenuView::notifySelect(PXWMENU *menu, int index) {
  const PXWMENU::Item &item = menu->items[index];
  // A popup is named by its position, a plain item by its id.
  const unsigned int flags = MF_HILITE | (item.submenu ? MF_POPUP : 0);
  // lParam carries the menu pointer, which menuSelect checks is still known before using it.
  const unsigned int which = item.submenu ? static_cast<unsigned int>(index) : item.record->id;
  postMessage(state().window, WM_MENUSELECT, pxwMakeLong(which, flags),
              reinterpret_cast<LPARAM>(menu));
}

void MenuView::pointer(const XEvent &event) {
  int rootX = 0, rootY = 0;
  if (event.type == MotionNotify) {
    rootX = event.xmotion.x_root;
    rootY = event.xmotion.y_root;
  } else {
    // Buttons beyond the third, such as the wheel, are ignored.
    if (event.xbutton.button > Button3)
      return;
    rootX = event.xbutton.x_root;
    rootY = event.xbutton.y_root;
  }
  const Hit hit = hitTest(rootX, rootY);
  PXWMENU *root = state().menus.root();
  switch (event.type) {
  case ButtonPress:
    // A press opens another bar item, or any bar item when not tracking; a press on the item
    // already open, or anywhere outside the popups, closes the menus, and a press inside a popup
    // waits for its release.
    if (hit.kind == Hit::Bar && hit.index >= 0 && (!m_tracking || hit.index != m_barItem))
      openBarItem(hit.index);
    else if (m_tracking && hit.kind != Hit::Popup)
      close();
    break;
  case ButtonRelease:
    // Popup items act on release, so a press on the bar can be dragged to them.
    if (!m_tracking)
      break;
    if (hit.kind == Hit::Popup && hit.index >= 0)
      activate(hit.level, hit.index);
    else if (hit.kind == Hit::Bar && hit.index >= 0 && hit.index == m_barItem && root &&
             !root->items[hit.index].submenu)
      command(root->items[hit.index].record->id);
    break;
  case MotionNotify:
    if (!m_tracking)
      break;
    // Hovering lights a new row and opens its submenu; passing over another bar item while
    // tracking switches to it.
    if (hit.kind == Hit::Popup && hit.index >= 0 && m_levels[hit.level].highlight != hit.index)
      highlight(hit.level, hit.index, true);
    else if (hit.kind == Hit::Bar && hit.index >= 0 && hit.index != m_barItem)
      openBarItem(hit.index);
    break;
  default:
    break;
  }
}

void MenuView::key(int virtualKey) {
  PXWMENU *root = state().menus.root();
  if (!root || root->items.empty()) {
    close();
    return;
  }
  const int barCount = static_cast<int>(root->items.size());
  const int deepest = static_cast<int>(m_levels.size()) - 1;
  const int lit = deepest >= 0 ? m_levels[deepest].highlight : -1;
  switch (virtualKey) {
  case VK_ESCAPE:
    // With nested popups, Escape closes only the deepest; otherwise it closes everything.
    if (deepest > 0)
      closeLevelsFrom(deepest);
    else
      close();
    break;
  case VK_F10:
  case VK_MENU:
    close();
    break;
  case VK_UP:
  case VK_DOWN: {
    if (deepest < 0)
      break;
    const int count = static_cast<int>(m_levels[deepest].menu->items.size());
    // Down wraps, e.g. with 4 rows, row 3 goes to 0 and no lit row (-1) goes to 0; Up from row 0
    // or from no lit row goes to the last row.
    const int next = virtualKey == VK_DOWN ? (lit + 1) % count : (lit <= 0 ? count - 1 : lit - 1);
    highlight(deepest, next, false);
    break;
  }
  case VK_RIGHT:
    if (lit >= 0 && opensPopup(m_levels[deepest].menu->items[lit])) {
      activate(deepest, lit);
    } else {
      // Right moves to the next bar item, wrapping (item 4 of 5 goes to 0), and lights the first
      // row of its popup.
      openBarItem((m_barItem + 1) % barCount);
      if (!m_levels.empty())
        highlight(0, 0, false);
    }
    break;
  case VK_LEFT:
    if (deepest > 0) {
      closeLevelsFrom(deepest);
    } else {
      // Adding barCount keeps the operand from going negative, so item 0 of 5 goes to 4.
      openBarItem((m_barItem + barCount - 1) % barCount);
      if (!m_levels.empty())
        highlight(0, 0, false);
    }
    break;
  case VK_RETURN:
  case VK_SPACE:
    if (lit >= 0)
      activate(deepest, lit);
    else if (deepest < 0 && m_barItem >= 0 && !root->items[m_barItem].submenu)
      command(root->items[m_barItem].record->id);
    break;
  default:
    break;
  }
}

void MenuView::drawBar() {
  if (!m_bar)
    return;
  XSetForeground(m_display, m_gc, m_background);
  // Clears the whole bar, then lays labels out left to right with the same widths barItemX and
  // hitTest use, so drawing and hit testing agree.
  XFillRectangle(m_display, m_bar, m_gc, 0, 0, static_cast<unsigned int>(std::max(1, m_width)),
                 static_cast<unsigned int>(m_itemHeight));
  const PXWMENU *root = state().menus.root();
  if (!root)
    return;
  int x = 0;
  for (int i = 0; i < static_cast<int>(root->items.size()); ++i) {
    const std::string label = labelOf(root->items[i].text);
    const int width = textWidth(label) + 2 * kBarPadding;
    const bool lit = i == m_barItem;
    if (lit) {
      XSetForeground(m_display, m_gc, m_highlight);
      XFillRectangle(m_display, m_bar, m_gc, x, 0, static_cast<unsigned int>(width),
                     static_cast<unsigned int>(m_itemHeight));
    }
    // Baseline set by the top padding plus the font's ascent.
    drawText(m_bar, x + kBarPadding, kVerticalPadding + m_font->ascent, label, lit);
    x += width;
  }
}

void MenuView::drawLevel(const Level &level) {
  XSetForeground(m_display, m_gc, m_background);
  XFillRectangle(m_display, level.window, m_gc, 0, 0, static_cast<unsigned int>(level.width),
                 static_cast<unsigned int>(level.height));
  for (int i = 0; i < static_cast<int>(level.menu->items.size()); ++i) {
    const PXWMENU::Item &item = level.menu->items[i];
    const int top = i * m_itemHeight;
    const bool lit = i == level.highlight;
    if (lit) {
      XSetForeground(m_display, m_gc, m_highlight);
      XFillRectangle(m_display, level.window, m_gc, 0, top, static_cast<unsigned int>(level.width),
                     static_cast<unsigned int>(m_itemHeight));
    }
    const int baseline = top + kVerticalPadding + m_font->ascent;
    drawText(level.window, kPopupPadding, baseline, labelOf(item.text), lit);
    const std::string shortcut = shortcutOf(item.text);
    if (!shortcut.empty()) {
      // Shortcuts are right-aligned against the arrow column; the ">" mark is drawn for any
      // submenu, even an empty one.
      drawText(level.window, level.width - kPopupPadding - kArrowWidth - textWidth(shortcut),
               baseline, shortcut, lit);
    }
    if (item.submenu)
      drawText(level.window, level.width - kArrowWidth, baseline, ">", lit);
  }
}

void MenuView::drawText(Window window, int x, int y, const std::string &text, bool highlighted) {
  XSetForeground(m_display, m_gc, highlighted ? m_highlightText : m_text);
  XDrawString(m_display, window, m_gc, x, y, text.data(), static_cast<int>(text.size()));
}

} // namespace pxw::window
