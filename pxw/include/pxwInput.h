#pragma once

#include "pxwExport.h"
#include "pxwWindowTypes.h"

#include <cstdint>

// Mouse, keyboard, cursors, screen and clock of the toolkit window.
// Positions are client pixels of the toolkit window with y counted from the
// bottom row (0) up.

// Mouse flags: held buttons, and the event bits that a button message adds.
inline constexpr uint32_t PXW_MOUSE_LEFT_PRESSED = 0x08;
inline constexpr uint32_t PXW_MOUSE_LEFT_RELEASED = 0x10;
inline constexpr uint32_t PXW_MOUSE_LEFT = 0x40;
inline constexpr uint32_t PXW_MOUSE_MIDDLE_PRESSED = 0x100;
inline constexpr uint32_t PXW_MOUSE_MIDDLE_RELEASED = 0x200;
inline constexpr uint32_t PXW_MOUSE_MIDDLE = 0x400;
inline constexpr uint32_t PXW_MOUSE_RIGHT_PRESSED = 0x1000;
inline constexpr uint32_t PXW_MOUSE_RIGHT_RELEASED = 0x2000;
inline constexpr uint32_t PXW_MOUSE_RIGHT = 0x8000;

// Modifier flags of pxwKeyboardGetFlags.
inline constexpr uint32_t PXW_KEY_LEFT_ALT = 0x4;
inline constexpr uint32_t PXW_KEY_LEFT_CTRL = 0x20;
inline constexpr uint32_t PXW_KEY_LEFT_SHIFT = 0x80;
inline constexpr uint32_t PXW_KEY_RIGHT_ALT = 0x800;
inline constexpr uint32_t PXW_KEY_RIGHT_CTRL = 0x4000;
inline constexpr uint32_t PXW_KEY_RIGHT_SHIFT = 0x10000;

// Where the program's windows belong to another toolkit, it may answer the
// cursor and key-state calls itself. The cursor hook shows the cursor of the
// resource (moduleName null: the system cursor of that IDC_ id) and returns
// non-zero when it did; the key-state hook tells whether a virtual key
// (VK_CONTROL, VK_LCONTROL, ...) is held now.
typedef unsigned long (*PXWCURSORHOOK)(const char *moduleName, uint32_t resourceId);
typedef bool (*PXWKEYSTATEHOOK)(int virtualKey);

extern "C" {

// Each installs its hook (null removes it) and returns the previous one.
PXW_API PXWCURSORHOOK pxwMouseSetCursorHook(PXWCURSORHOOK hook);
PXW_API PXWKEYSTATEHOOK pxwKeyboardSetStateHook(PXWKEYSTATEHOOK hook);

// The position and movement last read, and the held buttons.
PXW_API int32_t pxwMouseGetX();
PXW_API int32_t pxwMouseGetY();
PXW_API int32_t pxwMouseGetDX();
PXW_API int32_t pxwMouseGetDY();
PXW_API uint32_t pxwMouseGetFlags();
PXW_API int pxwMouseGetLB();
PXW_API int pxwMouseGetMB();
PXW_API int pxwMouseGetRB();
// Reads the pointer; with reset the movement becomes 0.
PXW_API void pxwMouseReset(bool reset);
// Moves the pointer to the client position; false when there is no window.
PXW_API bool pxwMouseSetXY(int32_t x, int32_t y, bool reset);
PXW_API bool pxwMouseCenter(bool reset);
PXW_API void pxwMouseSaveXY();
PXW_API bool pxwMouseRestoreXY(bool reset);
// A counter as the platform's: the pointer shows while it is 0 or more.
// Both return the new count.
PXW_API int pxwMouseHide();
PXW_API int pxwMouseShow();

// Shows a system cursor (moduleName null; an IDC_ id) over the focused
// window of the program; 0 when no window of the program has the focus or
// the cursor is unknown, else the cursor it replaced. Modules carry no
// cursor resources on this platform, so a module name gives 0.
PXW_API unsigned long pxwMouseSetCursorFromResource(const char *moduleName, uint32_t resourceId);
PXW_API unsigned long pxwMouseResetCursor();
// Loads an X cursor file for the toolkit window, freeing the one that the
// previous call loaded; the cursor, or 0 when the file cannot be loaded.
PXW_API HCURSOR pxwMouseSetCursorFromFile(const char *path);

// The modifier keys held now (PXW_KEY_ flags).
PXW_API uint32_t pxwKeyboardGetFlags();

// The screen's size in pixels; 0 without a display.
PXW_API int32_t pxwScreenGetWidth();
PXW_API int32_t pxwScreenGetHeight();

// The time of the last pass of the message loop.
PXW_API uint32_t pxwTimeGetu32();
PXW_API float pxwTimeGetf32();
PXW_API double pxwTimeGetf64();
// Sets the last pass time to ms and moves the pass start back by ms;
// returns the new pass start (clock milliseconds).
PXW_API uint32_t pxwTimeSetu32(uint32_t ms);
PXW_API uint32_t pxwTimeReset();

} // extern "C"
