#pragma once

#include <QProcess>

namespace zntest {

// A window manager on the tests' display while it lives: openbox, when
// installed. Windows shown meanwhile are managed as on a desktop: framed,
// placed and stacked by it.
class WindowManager {
public:
  WindowManager();
  ~WindowManager();
  WindowManager(const WindowManager &) = delete;
  WindowManager &operator=(const WindowManager &) = delete;

  static bool Installed();
  bool runs() const { return m_Runs; }

  // Stops the window manager until release(): the requests and events sent
  // to it meanwhile wait, as for one that answers late on a busy machine.
  void hold();
  void release();
  // Waits until the window manager has handled everything sent to it before
  // (it answers a question about a window of the test's own): false when it
  // did not answer.
  bool sync() const;

private:
  QProcess m_Process;
  bool m_Runs = false;
  bool m_Held = false;
};

} // namespace zntest
