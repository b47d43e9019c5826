/*
 * These functions route the libraries' requests to Qt. InstallHooks points the message-box hook at
 * showMessageBox and the pxw cursor hook at setCursor, and RemoveHooks clears both.
 * InstallQtMessageLog sends Qt's messages to CEBLog, sorted by severity. Both hooks read qApp when
 * they are called, so a request made before the application exists is logged or refused.
 */
#include "platform/PlatformHooks.h"

#include "CEBLog.h"
#include "CEBMessageBox.h"
#include "CUIComponent.h"
#include "pxwInput.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMessageBox>


namespace znplatform {

namespace {

void showMessageBox(const CEBString &title, const CEBString &text) {
  // Without an application or a main window, the text still reaches the log as a warning.
  QMainWindow *main = qApp ? CUIComponent::GetMainWindow() : nullptr;
  if (!main) {
    CEBLog::Warning(text);
    return;
  }
  auto *box = new QMessageBox(QMessageBox::Information, QString::fromUtf8(title.GetView()),
                              QString::fromUtf8(text.GetView()), QMessageBox::Ok, main);
  // The box is non-modal and deletes itself when closed, so the caller never waits on it and owns
  // nothing.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

bool cursorShape(uint32_t id, Qt::CursorShape &shape) {
  switch (id) {
  case IDC_ARROW: shape = Qt::ArrowCursor; return true;
  case IDC_IBEAM: shape = Qt::IBeamCursor; return true;
  case IDC_WAIT: shape = Qt::WaitCursor; return true;
  case IDC_CROSS: shape = Qt::CrossCursor; return true;
  case IDC_UPARROW: shape = Qt::UpArrowCursor; return true;
  case IDC_SIZENWSE: shape = Qt::SizeFDiagCursor; return true;
  case IDC_SIZENESW: shape = Qt::SizeBDiagCursor; return true;
  case IDC_SIZEWE: shape = Qt::SizeHorCursor; return true;
  case IDC_SIZENS: shape = Qt::SizeVerCursor; return true;
  case IDC_SIZEALL: shape = Qt::SizeAllCursor; return true;
  case IDC_NO: shape = Qt::ForbiddenCursor; return true;
  case IDC_HAND: shape = Qt::PointingHandCursor; return true;
  case IDC_APPSTARTING: shape = Qt::BusyCursor; return true;
  case IDC_HELP: shape = Qt::WhatsThisCursor; return true;
  default: return false;
  }
}

// The arrow removes the override; any other system cursor replaces it. The
// answer is the cursor shown before (the arrow when there was none).
unsigned long setCursor(const char *moduleName, uint32_t id) {
  Qt::CursorShape shape = Qt::ArrowCursor;
  // The cursor of a named module, or an id with no Qt shape, is refused with 0 and leaves the
  // override as it was.
  if (!qApp || moduleName || !cursorShape(id, shape))
    return 0;
  const QCursor *current = QGuiApplication::overrideCursor();
  // With an override, the answer is its Qt shape number plus one; without one, it is IDC_ARROW.
  const unsigned long previous = current ? static_cast<unsigned long>(current->shape()) + 1 : IDC_ARROW;
  if (shape == Qt::ArrowCursor) {
    // Qt stacks override cursors, so every level is popped until none is left.
    while (QGuiApplication::overrideCursor())
      QGuiApplication::restoreOverrideCursor();
  } else if (current) {
    QGuiApplication::changeOverrideCursor(QCursor(shape));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shape));
  }
  return previous;
}

void logQtMessage(QtMsgType type, const QMessageLogContext &, const QString &message) {
  const CEBString text(message.toUtf8().constData());
  switch (type) {
  case QtDebugMsg:
  case QtInfoMsg:
    CEBLog::Info(text);
    break;
  case QtWarningMsg:
    CEBLog::Warning(text);
    break;
  case QtCriticalMsg:
  // A fatal message is only logged here; Qt still ends the program after the handler returns.
  case QtFatalMsg:
    CEBLog::Error(text);
    break;
  }
}

} // namespace

void InstallHooks() {
  CEBMessageBox::SetHook(showMessageBox);
  pxwMouseSetCursorHook(setCursor);
}

void RemoveHooks() {
  CEBMessageBox::SetHook(nullptr);
  pxwMouseSetCursorHook(nullptr);
}

void InstallQtMessageLog() { qInstallMessageHandler(logQtMessage); }

} // namespace znplatform
