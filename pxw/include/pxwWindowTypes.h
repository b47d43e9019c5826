#pragma once

#include <cstdint>

// The Windows-style types and constants of the toolkit's window layer. The
// window layer speaks in these terms (messages, virtual keys, a pixel format
// descriptor) so that its users read as they were written; on this platform
// the handles are X resources and the layer translates X events into these
// messages.

struct _XDisplay;
struct PXWMENU;

typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

typedef unsigned long HWND;    // an X window id; 0 for none
typedef unsigned long HCURSOR; // an X cursor id; 0 for none
typedef _XDisplay *HDC;        // the device: an X display, its default screen
typedef PXWMENU *HMENU;        // a menu of the toolkit's own

// The 40-byte pixel format descriptor that the window's GL context is chosen by.
struct PIXELFORMATDESCRIPTOR {
  uint16_t nSize;
  uint16_t nVersion;
  uint32_t dwFlags;
  uint8_t iPixelType;
  uint8_t cColorBits; // red, green and blue bits together
  uint8_t cRedBits;
  uint8_t cRedShift;
  uint8_t cGreenBits;
  uint8_t cGreenShift;
  uint8_t cBlueBits;
  uint8_t cBlueShift;
  uint8_t cAlphaBits;
  uint8_t cAlphaShift;
  uint8_t cAccumBits;
  uint8_t cAccumRedBits;
  uint8_t cAccumGreenBits;
  uint8_t cAccumBlueBits;
  uint8_t cAccumAlphaBits;
  uint8_t cDepthBits;
  uint8_t cStencilBits;
  uint8_t cAuxBuffers;
  uint8_t iLayerType;
  uint8_t bReserved;
  uint32_t dwLayerMask;
  uint32_t dwVisibleMask;
  uint32_t dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);

// Descriptor flags and values.
inline constexpr uint32_t PFD_DOUBLEBUFFER = 0x00000001;
inline constexpr uint32_t PFD_STEREO = 0x00000002;
inline constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x00000004;
inline constexpr uint32_t PFD_DRAW_TO_BITMAP = 0x00000008;
inline constexpr uint32_t PFD_SUPPORT_OPENGL = 0x00000020;
inline constexpr uint32_t PFD_DEPTH_DONTCARE = 0x20000000;
inline constexpr uint32_t PFD_DOUBLEBUFFER_DONTCARE = 0x40000000;
inline constexpr uint32_t PFD_STEREO_DONTCARE = 0x80000000;
inline constexpr uint8_t PFD_TYPE_RGBA = 0;
inline constexpr uint8_t PFD_TYPE_COLORINDEX = 1;
inline constexpr uint8_t PFD_MAIN_PLANE = 0;

// Messages of the window procedure.
inline constexpr unsigned int WM_CREATE = 0x0001;
inline constexpr unsigned int WM_DESTROY = 0x0002;
inline constexpr unsigned int WM_SIZE = 0x0005;
inline constexpr unsigned int WM_SETFOCUS = 0x0007;
inline constexpr unsigned int WM_KILLFOCUS = 0x0008;
inline constexpr unsigned int WM_PAINT = 0x000F;
inline constexpr unsigned int WM_CLOSE = 0x0010;
inline constexpr unsigned int WM_QUIT = 0x0012;
inline constexpr unsigned int WM_ERASEBKGND = 0x0014;
inline constexpr unsigned int WM_ACTIVATEAPP = 0x001C;
inline constexpr unsigned int WM_KEYDOWN = 0x0100;
inline constexpr unsigned int WM_KEYUP = 0x0101;
inline constexpr unsigned int WM_CHAR = 0x0102;
inline constexpr unsigned int WM_SYSKEYDOWN = 0x0104;
inline constexpr unsigned int WM_SYSKEYUP = 0x0105;
inline constexpr unsigned int WM_COMMAND = 0x0111;
inline constexpr unsigned int WM_MENUSELECT = 0x011F;
inline constexpr unsigned int WM_MOUSEMOVE = 0x0200;
inline constexpr unsigned int WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned int WM_LBUTTONUP = 0x0202;
inline constexpr unsigned int WM_RBUTTONDOWN = 0x0204;
inline constexpr unsigned int WM_RBUTTONUP = 0x0205;
inline constexpr unsigned int WM_MBUTTONDOWN = 0x0207;
inline constexpr unsigned int WM_MBUTTONUP = 0x0208;
inline constexpr unsigned int WM_HOTKEY = 0x0312;
inline constexpr unsigned int WM_USER = 0x0400;

// WM_SIZE kinds (wParam).
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// Button and modifier state of mouse messages (wParam).
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// WM_MENUSELECT flags (high word of wParam).
inline constexpr unsigned int MF_POPUP = 0x0010;
inline constexpr unsigned int MF_HILITE = 0x0080;

// Key-message lParam bits.
inline constexpr LPARAM KF_EXTENDED_BIT = 1L << 24;
inline constexpr LPARAM KF_ALTDOWN_BIT = 1L << 29;
inline constexpr LPARAM KF_REPEAT_BIT = 1L << 30;
inline constexpr LPARAM KF_UP_BIT = 1L << 31;

// System cursor ids.
inline constexpr uint32_t IDC_ARROW = 32512;
inline constexpr uint32_t IDC_IBEAM = 32513;
inline constexpr uint32_t IDC_WAIT = 32514;
inline constexpr uint32_t IDC_CROSS = 32515;
inline constexpr uint32_t IDC_UPARROW = 32516;
inline constexpr uint32_t IDC_SIZENWSE = 32642;
inline constexpr uint32_t IDC_SIZENESW = 32643;
inline constexpr uint32_t IDC_SIZEWE = 32644;
inline constexpr uint32_t IDC_SIZENS = 32645;
inline constexpr uint32_t IDC_SIZEALL = 32646;
inline constexpr uint32_t IDC_NO = 32648;
inline constexpr uint32_t IDC_HAND = 32649;
inline constexpr uint32_t IDC_APPSTARTING = 32650;
inline constexpr uint32_t IDC_HELP = 32651;

// Virtual-key codes of the key callback. Letters and digits are their
// upper-case ASCII codes ('A' to 'Z', '0' to '9').
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_CLEAR = 0x0C;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12; // Alt
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_HELP = 0x2F;
inline constexpr int VK_LWIN = 0x5B;
inline constexpr int VK_RWIN = 0x5C;
inline constexpr int VK_APPS = 0x5D;
inline constexpr int VK_NUMPAD0 = 0x60; // to VK_NUMPAD9 = 0x69
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SEPARATOR = 0x6C;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F1 = 0x70; // to VK_F24 = 0x87
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F24 = 0x87;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;
inline constexpr int VK_LCONTROL = 0xA2;
inline constexpr int VK_RCONTROL = 0xA3;
inline constexpr int VK_LMENU = 0xA4;
inline constexpr int VK_RMENU = 0xA5;
inline constexpr int VK_OEM_1 = 0xBA;      // ;:
inline constexpr int VK_OEM_PLUS = 0xBB;   // =+
inline constexpr int VK_OEM_COMMA = 0xBC;  // ,<
inline constexpr int VK_OEM_MINUS = 0xBD;  // -_
inline constexpr int VK_OEM_PERIOD = 0xBE; // .>
inline constexpr int VK_OEM_2 = 0xBF;      // /?
inline constexpr int VK_OEM_3 = 0xC0;      // `~
inline constexpr int VK_OEM_4 = 0xDB;      // [{
inline constexpr int VK_OEM_5 = 0xDC;      // backslash |
inline constexpr int VK_OEM_6 = 0xDD;      // ]}
inline constexpr int VK_OEM_7 = 0xDE;      // '"
inline constexpr int VK_OEM_102 = 0xE2;    // the extra key beside left Shift

// Word packing of message parameters.
inline constexpr unsigned int pxwLoWord(uintptr_t v) {
  return static_cast<unsigned int>(v & 0xFFFF);
}
inline constexpr unsigned int pxwHiWord(uintptr_t v) {
  return static_cast<unsigned int>((v >> 16) & 0xFFFF);
}
inline constexpr uintptr_t pxwMakeLong(unsigned int lo, unsigned int hi) {
  return (static_cast<uintptr_t>(hi & 0xFFFF) << 16) | (lo & 0xFFFF);
}
