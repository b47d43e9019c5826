#pragma once

#include "TrellisExport.h"

#include <QEvent>

#include <functional>

// A command that closes or replaces the open scene, or that must not run
// while the scene is drawn, asks the main window first. A task that draws
// the scene in a loop of its own (a render) watches the main window and
// takes the request: it stops when the request says so, and runs the
// command once its loop has returned. Taken by no one, the scene is free
// and the command runs now.
class TRELLIS_API CUISceneRequest : public QEvent {
public:
  // stop: the task is asked to stop; otherwise the command waits for its
  // end.
  CUISceneRequest(std::function<void()> command, bool stop);

  static QEvent::Type Type();
  // Sends the request to the main window; true when a task took the
  // command (it runs later), false when it should run now.
  static bool Send(std::function<void()> command, bool stop);

  bool Stops() const { return m_Stop; }
  bool IsTaken() const { return m_Taken; }
  // The command, which the taker runs once its loop has returned.
  std::function<void()> Take();

private:
  std::function<void()> m_Command;
  bool m_Stop;
  bool m_Taken = false;
};
