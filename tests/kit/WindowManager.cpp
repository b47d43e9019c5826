#include "WindowManager.h"

#include "ProgramScreen.h"

#include <QStandardPaths>

namespace zntest {

bool WindowManager::Installed() { return !QStandardPaths::findExecutable("openbox").isEmpty(); }

WindowManager::WindowManager() {
  if (!Installed())
    return;
  m_Process.start("openbox", {"--sm-disable"});
  m_Runs = m_Process.waitForStarted() && poll(windowManagerRuns);
}

WindowManager::~WindowManager() {
  m_Process.terminate();
  if (!m_Process.waitForFinished(10000))
    m_Process.kill();
  m_Process.waitForFinished();
}

} // namespace zntest
