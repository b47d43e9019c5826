/*
 * Builds a modal dialog, owned by the main window rather than by the given parent, that is deleted
 * when it is closed.
 */
#include "ZnxDialog.h"

#include "CUIComponent.h"

#include <QMainWindow>

ZnxDialog::ZnxDialog(QWidget * /*parent*/, const QString &name) : QDialog(CUIComponent::GetMainWindow(), Qt::Dialog) {
  setObjectName(name);
  setModal(true);
  setAttribute(Qt::WA_DeleteOnClose);
}

ZnxDialog::~ZnxDialog() = default;
