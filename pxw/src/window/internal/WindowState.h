#pragma once

#include "pxwInput.h"
#include "pxwWindow.h"
#include "window/internal/MenuTree.h"
#include "window/internal/MenuView.h"

#include <GL/glx.h>

#include <bitset>
#include <map>
#include <string>

namespace pxw::window {

// The process-wide state of the window layer: one window at a time, owned
// by the thread that made it.
struct WindowState {
  bool started = false;

  // The toolkit window: the frame made by pxwWindowCreate (own), or a window
  // adopted with pxwWindowSet; client is its client area.
  HWND window = 0;
  Window client = 0;
  bool own = false;
  HDC device = nullptr;
  GLXContext context = nullptr;
  Colormap colormap = 0;

  int32_t width = 0, height = 0; // the stored client size
  int32_t x = 0, y = 0;          // the windowed position
  bool fullScreen = false;
  bool loopRunning = false;
  std::string title;
  PIXELFORMATDESCRIPTOR descriptor;

  // The own window as X has it.
  int clientWidth = 0, clientHeight = 0;
  int reportedWidth = -1, reportedHeight = -1; // by the last WM_SIZE
  int frameWidth = 0, frameHeight = 0;
  bool focusWhenMapped = false;
  std::bitset<256> keysDown; // by X key code, to tell repeats

  MenuTree menus;
  MenuView menuView;

  PXWCALLBACKDRAW onDraw = nullptr;
  PXWCALLBACKKEY onKey = nullptr;
  PXWCALLBACKMENU onMenu = nullptr;
  PXWCALLBACKMOUSE onMouse = nullptr;
  PXWCALLBACKSIZE onSize = nullptr;
  PXWCALLBACKUSER onUser = nullptr;

  int32_t mouseX = 0, mouseY = 0, mouseDX = 0, mouseDY = 0;
  int32_t savedX = 0, savedY = 0;
  uint32_t mouseFlags = 0;
  int cursorCount = 0;                       // the pointer shows while this is 0 or more
  HCURSOR classCursor = 0;                   // of the toolkit's windows; 0: not chosen yet
  HCURSOR fileCursor = 0;                    // loaded by the last pxwMouseSetCursorFromFile
  std::map<uint32_t, HCURSOR> systemCursors; // loaded once, shared
  HCURSOR hiddenCursor = 0;
  PXWCURSORHOOK cursorHook = nullptr;
  PXWKEYSTATEHOOK keyStateHook = nullptr;

  uint32_t passStart = 0; // clock milliseconds
  uint32_t frameMs = 0;
  float frameSeconds32 = 0.0f;
  double frameSeconds64 = 0.0;

  WindowState();
};

WindowState &state();

// Makes the own window's GL context current, before every callback.
void makeContextCurrent();
// Places the menu bar and the client area in the frame and posts WM_SIZE
// when the client size changed.
void layoutFrame(int frameWidth, int frameHeight, bool notify = true);
// Destroys the window that pxwWindowCreate made, with its menus.
void destroyOwnWindow();
// Reads the pointer in client pixels, y counted from the bottom.
bool readPointer(int32_t &x, int32_t &y);
// Between X's rows (from the top) and the layer's (from the bottom row 0).
inline int32_t flipY(int32_t y) { return state().height - 1 - y; }

} // namespace pxw::window
