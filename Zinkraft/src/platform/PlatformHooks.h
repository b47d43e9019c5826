#pragma once

#include <bitset>
#include <string>

typedef struct _XDisplay Display;

// What the libraries below the program ask of the platform, answered with
// Qt: message boxes, cursors, the display and Qt's own messages.
namespace znplatform {

// Whether an X display can be opened; name receives $DISPLAY (empty when
// unset).
bool CanOpenDisplay(std::string &name);

// Message boxes of the libraries become non-modal boxes over "Main" once it
// exists (before, they go to the log); cursors that pxw is asked for become
// Qt's override cursor.
void InstallHooks();
void RemoveHooks();

// The modifier keys (VK_CONTROL, VK_MENU, VK_SHIFT, without their sides) and
// the mouse buttons (VK_LBUTTON, VK_MBUTTON, VK_RBUTTON) that the X server
// holds down now; false without a connection.
bool ReadHeldOnServer(Display *display, std::bitset<256> &held);

// Qt's warnings and messages go to the program's log.
void InstallQtMessageLog();

} // namespace znplatform
