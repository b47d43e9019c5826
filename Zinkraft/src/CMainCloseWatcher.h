#pragma once

#include <QObject>

class QCloseEvent;
class QMainWindow;

// Ends the program's event loop once "Main" has closed, whichever way the
// close was asked for. Whether it may close is decided by the receivers of
// its closing() signal that were connected before the watcher (the file
// handler), whose question may run dialogs and event loops of its own: only
// an accepted close ends the program, a refused one leaves it running.
class CMainCloseWatcher : public QObject {
  Q_OBJECT

public:
  explicit CMainCloseWatcher(QMainWindow *main);

private Q_SLOTS:
  void closing(QCloseEvent *event);
};
