#pragma once

// The test program's one QApplication (Qt allows one per process). It is made
// before the first test and destroyed after the last; a test that needs it
// earlier (in a global environment) calls qtApp() itself. Under Xvfb it uses
// the virtual display.
class QApplication;

namespace zntest {

QApplication &qtApp();

} // namespace zntest
