/*
 * Chooses the X cursor shown on the toolkit window. System cursors are loaded once, from the
 * cursor theme or else from the core cursor font, and cached in the shared state. defineCursor
 * puts the hidden cursor on a window while the show count is negative, and otherwise the class
 * cursor. The hide and show calls move that count, and the resource and file calls replace the
 * class cursor; each then redefines the window's cursor and flushes.
 */
#include "pxwInput.h"

#include "window/internal/Cursors.h"
#include "window/internal/WindowState.h"
#include "window/internal/XConnection.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>

#include <filesystem>

namespace pxw::window {

namespace {

struct SystemCursor {
  uint32_t id;
  const char *themeName; // in the user's cursor theme
  unsigned int shape;    // in the X cursor font, where there is no theme
};

constexpr SystemCursor kSystemCursors[] = {
    {IDC_ARROW, "left_ptr", XC_left_ptr},
    {IDC_IBEAM, "xterm", XC_xterm},
    {IDC_WAIT, "watch", XC_watch},
    {IDC_CROSS, "crosshair", XC_crosshair},
    {IDC_UPARROW, "center_ptr", XC_center_ptr},
    {IDC_SIZENWSE, "bottom_right_corner", XC_bottom_right_corner},
    {IDC_SIZENESW, "bottom_left_corner", XC_bottom_left_corner},
    {IDC_SIZEWE, "sb_h_double_arrow", XC_sb_h_double_arrow},
    {IDC_SIZENS, "sb_v_double_arrow", XC_sb_v_double_arrow},
    {IDC_SIZEALL, "fleur", XC_fleur},
    {IDC_NO, "crossed_circle", XC_X_cursor},
    {IDC_HAND, "hand2", XC_hand2},
    {IDC_APPSTARTING, "left_ptr_watch", XC_watch},
    {IDC_HELP, "question_arrow", XC_question_arrow},
};

// Made once: a 1x1 bitmap of zero bits serves as both image and mask, giving a cursor with no
// visible pixel. The pixmap can be freed as soon as the cursor exists.
HCURSOR hiddenCursor(Display *display) {
  auto &s = state();
  if (!s.hiddenCursor) {
    const char bits[1] = {0};
    const Pixmap empty = XCreateBitmapFromData(display, DefaultRootWindow(display), bits, 1, 1);
    XColor black{};
    s.hiddenCursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
  }
  return s.hiddenCursor;
}

// The window with the keyboard focus when it is one of the program's: the
// toolkit window or a window inside it; else 0.
Window focusedWindow(Display *display) {
  const HWND toolkitWindow = state().window;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (!toolkitWindow || focus == None || focus == PointerRoot)
    return 0;
  // Walks up from the focus through the parents until the root, so a focus inside the toolkit
  // window also counts; a failed query ends the walk with 0.
  for (Window w = focus; w;) {
    if (w == toolkitWindow)
      return focus;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count))
      return 0;
    if (children)
      XFree(children);
    w = parent == root ? 0 : parent;
  }
  return 0;
}

} // namespace

HCURSOR systemCursor(Display *display, uint32_t id) {
  auto &s = state();
  // A cached cursor, the arrow included, is returned without another load. An id not in the table
  // is never cached and gives 0.
  if (const auto it = s.systemCursors.find(id); it != s.systemCursors.end())
    return it->second;
  for (const SystemCursor &c : kSystemCursors) {
    if (c.id != id)
      continue;
    HCURSOR cursor = XcursorLibraryLoadCursor(display, c.themeName);
    if (!cursor)
      cursor = XCreateFontCursor(display, c.shape);
    s.systemCursors[id] = cursor;
    return cursor;
  }
  return 0;
}

void defineCursor(Display *display, Window window) {
  const auto &s = state();
  if (!window)
    return;
  if (s.cursorCount < 0)
    XDefineCursor(display, window, hiddenCursor(display));
  else if (s.classCursor)
    XDefineCursor(display, window, s.classCursor);
  else
    XUndefineCursor(display, window);
}

} // namespace pxw::window

using namespace pxw::window;

namespace {

int showCursor(int change) {
  auto &s = state();
  const bool wasShown = s.cursorCount >= 0;
  s.cursorCount += change;
  Display *display = xDisplay();
  // Only a crossing of zero redefines the cursor. From 0, a hide gives -1 and defines the hidden
  // cursor; a second hide gives -2 and changes nothing; a show then returns to -1, which is still
  // hidden.
  if (display && s.window && wasShown != (s.cursorCount >= 0)) {
    defineCursor(display, s.window);
    XFlush(display);
  }
  return s.cursorCount;
}

} // namespace

PXWCURSORHOOK pxwMouseSetCursorHook(PXWCURSORHOOK hook) {
  const PXWCURSORHOOK previous = state().cursorHook;
  state().cursorHook = hook;
  return previous;
}

int pxwMouseHide() { return showCursor(-1); }

int pxwMouseShow() { return showCursor(1); }

unsigned long pxwMouseSetCursorFromResource(const char *moduleName, uint32_t resourceId) {
  auto &s = state();
  if (s.cursorHook)
    return s.cursorHook(moduleName, resourceId);
  Display *display = xDisplay();
  if (!display)
    return 0;
  const Window focus = focusedWindow(display);
  // Libraries and programs carry no cursor resources on this platform.
  if (!focus || moduleName)
    return 0;
  const HCURSOR cursor = systemCursor(display, resourceId);
  if (!cursor)
    return 0;
  // When no class cursor was chosen yet, the arrow is reported as the previous one.
  const HCURSOR previous = s.classCursor ? s.classCursor : systemCursor(display, IDC_ARROW);
  s.classCursor = cursor;
  defineCursor(display, focus);
  // The cursor goes on the focused window and, when the focus is on a window inside the frame, on
  // the frame too.
  if (focus != s.window)
    defineCursor(display, s.window);
  XFlush(display);
  return previous;
}

unsigned long pxwMouseResetCursor() { return pxwMouseSetCursorFromResource(nullptr, IDC_ARROW); }

HCURSOR pxwMouseSetCursorFromFile(const char *path) {
  auto &s = state();
  Display *display = xDisplay();
  if (!display)
    return 0;
  // The window never keeps a cursor that is gone: without a new one it
  // falls back to the arrow.
  if (s.fileCursor) {
    if (s.classCursor == s.fileCursor)
      s.classCursor = systemCursor(display, IDC_ARROW);
    XFreeCursor(display, s.fileCursor);
    s.fileCursor = 0;
  }
  // A pipe or a device would stall the loop in the read.
  std::error_code error;
  // is_regular_file with an error_code does not throw; a missing path or a failed check gives
  // false.
  const bool regular = path && std::filesystem::is_regular_file(path, error);
  const HCURSOR cursor = regular ? XcursorFilenameLoadCursor(display, path) : 0;
  if (cursor) {
    s.fileCursor = cursor;
    s.classCursor = cursor;
  }
  // Defined even when loading failed, so the window shows the arrow chosen above and not the freed
  // cursor.
  defineCursor(display, s.window);
  XFlush(display);
  return cursor;
}
