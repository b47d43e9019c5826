#pragma once

#include "TrellisExport.h"

#include <QEvent>

// A command that starts a task which runs one at a time (a render) asks the
// main window first. The running task, which watches the main window, takes
// the request by bringing its own window forward, and the command starts
// nothing; taken by no one, none runs and the command goes on.
class TRELLIS_API CUIRaiseRequest : public QEvent {
public:
  CUIRaiseRequest();

  static QEvent::Type Type();
  // Sends the request to the main window; true when a running task took it.
  static bool Send();

  bool IsTaken() const { return m_Taken; }
  void Take() { m_Taken = true; }

private:
  bool m_Taken = false;
};
