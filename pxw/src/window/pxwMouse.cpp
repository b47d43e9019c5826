/*
 * Keeps the mouse position in client pixels, with y counted up from the bottom, together with its
 * change since the last stored position, and moves the real pointer on request.
 */
#include "pxwInput.h"

#include "window/internal/WindowState.h"
#include "window/internal/XConnection.h"

namespace pxw::window {

bool readPointer(int32_t &x, int32_t &y) {
  const auto &s = state();
  Display *display = s.client ? xDisplay() : nullptr;
  if (!display)
    return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  // XQueryPointer fails when the pointer is on another screen; x and y then keep the values the
  // caller gave.
  if (!XQueryPointer(display, s.client, &root, &child, &rootX, &rootY, &windowX, &windowY, &mask))
    return false;
  x = windowX;
  y = flipY(windowY);
  return true;
}

} // namespace pxw::window

using namespace pxw::window;

namespace {

void storePosition(int32_t x, int32_t y, bool reset) {
  auto &s = state();
  // A reset zeroes the deltas, so the next movement is measured from this point.
  s.mouseDX = reset ? 0 : x - s.mouseX;
  s.mouseDY = reset ? 0 : y - s.mouseY;
  s.mouseX = x;
  s.mouseY = y;
}

} // namespace

int32_t pxwMouseGetX() { return state().mouseX; }
int32_t pxwMouseGetY() { return state().mouseY; }
int32_t pxwMouseGetDX() { return state().mouseDX; }
int32_t pxwMouseGetDY() { return state().mouseDY; }
uint32_t pxwMouseGetFlags() { return state().mouseFlags; }
int pxwMouseGetLB() { return (state().mouseFlags & PXW_MOUSE_LEFT) ? 1 : 0; }
int pxwMouseGetMB() { return (state().mouseFlags & PXW_MOUSE_MIDDLE) ? 1 : 0; }
int pxwMouseGetRB() { return (state().mouseFlags & PXW_MOUSE_RIGHT) ? 1 : 0; }

void pxwMouseReset(bool reset) {
  int32_t x = state().mouseX, y = state().mouseY;
  // If the pointer cannot be read, the stored position is passed in again and both deltas become
  // 0.
  readPointer(x, y);
  storePosition(x, y, reset);
}

bool pxwMouseSetXY(int32_t x, int32_t y, bool reset) {
  const auto &s = state();
  Display *display = s.client ? xDisplay() : nullptr;
  bool moved = false;
  if (display) {
    XErrorCount errors(display);
    XWarpPointer(display, None, s.client, 0, 0, 0, 0, x, flipY(y));
    moved = !errors.failed();
  }
  // The requested position is stored even when there is no display or the warp failed; only the
  // result tells the two apart.
  storePosition(x, y, reset);
  return moved;
}

bool pxwMouseCenter(bool reset) {
  return pxwMouseSetXY(state().width >> 1, state().height >> 1, reset);
}

void pxwMouseSaveXY() {
  auto &s = state();
  s.savedX = s.mouseX;
  s.savedY = s.mouseY;
}

bool pxwMouseRestoreXY(bool reset) { return pxwMouseSetXY(state().savedX, state().savedY, reset); }
