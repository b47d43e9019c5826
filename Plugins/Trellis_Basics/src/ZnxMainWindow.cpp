#include "ZnxMainWindow.h"

#include <QCloseEvent>

ZnxMainWindow::ZnxMainWindow(QWidget *parent, const QString &name, Qt::WindowFlags flags) : QMainWindow(parent, flags) {
  setObjectName(name);
}

ZnxMainWindow::~ZnxMainWindow() = default;

void ZnxMainWindow::closeEvent(QCloseEvent *event) {
  // Ignored first, so the window closes only when a receiver of closing accepts it.
  event->ignore();
  emit closing(event);
}
