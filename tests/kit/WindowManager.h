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

private:
  QProcess m_Process;
  bool m_Runs = false;
};

} // namespace zntest
