#include "CMainCloseWatcher.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMainWindow>

CMainCloseWatcher::CMainCloseWatcher(QMainWindow *main) {
  connect(main, SIGNAL(closing(QCloseEvent *)), this, SLOT(closing(QCloseEvent *)));
}

void CMainCloseWatcher::closing(QCloseEvent *event) {
  if (!event || !event->isAccepted())
    return;
  // Queued, so that the exit also comes when the close is answered before
  // the event loop runs; an exit ends every loop running then, dialogs' too.
  QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}
