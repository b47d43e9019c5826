#pragma once

// The test program's one QApplication (Qt allows one per process). It is made
// before the first test and destroyed after the last; a test that needs it
// earlier (in a global environment) calls qtApp() itself. Under Xvfb it uses
// the virtual display.
class QApplication;

namespace zntest {

QApplication &qtApp();
// Destroys the application (when there is one). A program whose end does not
// call it destroys it at exit, before the statics that Qt made while it was
// being built: Qt cannot be torn down after those (a static destructor of
// the kit's would run too late and crash).
void destroyQtApp();
// Keeps the OpenGL driver that Qt's contexts loaded in the process until its
// end. Unloaded when Qt closes its display, the driver's own memory would be
// reported by the leak checker under another library's name, past the
// suppressions that name the driver.
void keepGlDriverLoaded();

} // namespace zntest
