#pragma once

#include "pxwExport.h"
#include "pxwWindowTypes.h"

#include <cstdint>

// The toolkit window: one window at a time with a menu bar and a GL context,
// a message loop that polls the mouse and draws on every pass, and six
// callbacks that its messages are turned into. A program that has a window
// of its own (an X window id) hands it over with pxwWindowSet, so that the
// mouse and cursor calls work on it.

// Milliseconds since the previous pass of the loop.
typedef void (*PXWCALLBACKDRAW)(uint32_t milliseconds);
// event 1: key pressed, 2: key released; virtualKey: a VK_ code.
typedef void (*PXWCALLBACKKEY)(int event, int virtualKey);
typedef void (*PXWCALLBACKMENU)(unsigned short id, uintptr_t userData);
// flags: the held buttons (0x40 left, 0x400 middle, 0x8000 right) and, for a
// button message, its event bit; x, y: client pixels, y counted from the bottom.
typedef void (*PXWCALLBACKMOUSE)(uint32_t flags, int x, int y);
typedef void (*PXWCALLBACKSIZE)(int width, int height);
// Messages from WM_USER up. Another thread or program posts one as an X
// ClientMessage of type "PXW_MESSAGE" to the window, format 32, holding the
// message, wParam and lParam in its first three longs.
typedef void (*PXWCALLBACKUSER)(unsigned int message, WPARAM wParam, LPARAM lParam);

extern "C" {

// Seeds the C random generator from the clock; later calls return at once.
// Returns 1. The arguments are not used.
PXW_API int pxwInit(int *argc, char ***argv);

// Each stores its callback (null removes it) and returns it.
PXW_API PXWCALLBACKDRAW pxwCallbackDraw(PXWCALLBACKDRAW callback);
PXW_API PXWCALLBACKKEY pxwCallbackKey(PXWCALLBACKKEY callback);
PXW_API PXWCALLBACKMENU pxwCallbackMenu(PXWCALLBACKMENU callback);
PXW_API PXWCALLBACKMOUSE pxwCallbackMouse(PXWCALLBACKMOUSE callback);
PXW_API PXWCALLBACKSIZE pxwCallbackSize(PXWCALLBACKSIZE callback);
PXW_API PXWCALLBACKUSER pxwCallbackUser(PXWCALLBACKUSER callback);

// The descriptor that the next pxwWindowCreate chooses its GL format by.
PXW_API void pxwInitDescriptor(const PIXELFORMATDESCRIPTOR *descriptor);
// The 1-based number of the device's GL format that best matches the
// descriptor; 0 when the device has none or none can serve it.
PXW_API int pxwChoosePixelFormat(HDC device, const PIXELFORMATDESCRIPTOR *descriptor);

// Creates the window (320 x 200, not shown until the loop runs), its menu
// bar and its GL context, made current; 0 when a step fails or pxwInit has
// not run. A window made before goes.
PXW_API HWND pxwWindowCreate(const char *title);
PXW_API HWND pxwWindowGet();
// Adopts a window made elsewhere (0 forgets it) and takes its size.
PXW_API void pxwWindowSet(HWND window);

PXW_API int32_t pxwWindowGetWidth();
PXW_API int32_t pxwWindowGetHeight();
PXW_API void pxwWindowGetSize(int32_t *width, int32_t *height);
// Client size, position and mode take effect when the loop has started.
PXW_API void pxwWindowSetSize(int32_t width, int32_t height);
PXW_API void pxwWindowSetPosition(int32_t x, int32_t y);
PXW_API void pxwWindowSetMode(bool fullScreen);
PXW_API void pxwWindowShow();
PXW_API void pxwWindowHide();
// Window icons come from program resources, which this platform has not:
// always 0.
PXW_API unsigned long pxwWindowSetIcon(uint32_t resourceId);
PXW_API bool pxwWindowSetTitle(const char *title);
PXW_API bool pxwWindowSwap();

// Runs the message loop until pxwMainLoopStop (or closing the window); 0.
// It never waits: the draw callback sets the pace of its passes.
PXW_API int pxwMainLoopStart();
// Destroys the toolkit's own window (an adopted one is only forgotten) and
// ends the loop.
PXW_API void pxwMainLoopStop();

} // extern "C"
