#pragma once

// The waits of the window tests, sized for a loaded two-core machine: there
// a window may take seconds to be mapped or to get the keyboard, a posted
// pass or a timer runs late, and other tests' windows come and go on the
// same display. Header-only: the tests that include it link QTest.

#include <QTest>
#include <QWidget>

namespace zntest {

constexpr int kWindowWaitMs = 30000;

// Until the widget's window is exposed.
inline bool waitExposed(QWidget *widget) { return QTest::qWaitForWindowExposed(widget, kWindowWaitMs); }

// Until the widget's window is active, asked for again every second: a
// window of another test may have taken the keyboard meanwhile.
inline bool waitActive(QWidget *widget) {
  for (int waited = 0; waited < kWindowWaitMs; waited += 1000) {
    widget->activateWindow();
    if (QTest::qWaitForWindowActive(widget, 1000))
      return true;
  }
  return false;
}

// Until the condition holds, running the toolkit's events meanwhile.
template <class Condition> bool waitFor(Condition condition) { return QTest::qWaitFor(condition, kWindowWaitMs); }

} // namespace zntest
