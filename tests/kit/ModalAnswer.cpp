/*
 * Answers modal dialogs by polling: a timer started in the constructor looks at the active modal
 * widget every 5 ms and hands each newly shown one to the next queued handler, or rejects it and
 * counts it as unexpected once the queue is empty. The timer's lambda captures the raw State
 * pointer, so State must outlive the timer; both go when the ModalAnswer is destroyed. The free
 * functions build the usual handlers.
 */
#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <string>

namespace zntest {

struct ModalAnswer::State {
  std::deque<Handler> handlers;
  int unexpected = 0;
  // The last modal handled, so a dialog still visible on later ticks is not answered twice;
  // QPointer goes null when that widget is destroyed.
  QPointer<QWidget> answered;
  QTimer timer;
};

ModalAnswer::ModalAnswer() : m_pState(std::make_unique<State>()) {
  State *state = m_pState.get();
  // Polled: a modal dialog runs its own event loop, in which timers fire.
  state->timer.setInterval(5);
  QObject::connect(&state->timer, &QTimer::timeout, [state] {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == state->answered)
      return;
    state->answered = modal;
    if (state->handlers.empty()) {
      ++state->unexpected;
      if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
      else
        modal->close();
      return;
    }
    // Taken off the queue before it runs, so that if the handler causes another modal to open, the
    // next tick inside that dialog's loop already sees the following handler.
    const Handler handler = std::move(state->handlers.front());
    state->handlers.pop_front();
    handler(modal);
  });
  state->timer.start();
}

ModalAnswer::~ModalAnswer() = default;

ModalAnswer &ModalAnswer::then(Handler handler) {
  m_pState->handlers.push_back(std::move(handler));
  return *this;
}

int ModalAnswer::pending() const { return static_cast<int>(m_pState->handlers.size()); }
int ModalAnswer::unexpected() const { return m_pState->unexpected; }

ModalAnswer::Handler chooseFile(const std::string &path) {
  return [path](QWidget *modal) {
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    if (!dialog) {
      modal->close();
      return;
    }
    // Typed into the name line, as a user would.
    if (auto *line = dialog->findChild<QLineEdit *>("fileNameEdit"))
      line->setText(QString::fromStdString(path));
    else
      dialog->selectFile(QString::fromStdString(path));
    static_cast<QDialog *>(dialog)->accept();
  };
}

ModalAnswer::Handler pressButton(int standardButton) {
  return [standardButton](QWidget *modal) {
    auto *box = qobject_cast<QMessageBox *>(modal);
    // Null when the modal is not a message box or lacks that button; the widget is then closed so
    // the test does not wait on it.
    QAbstractButton *button = box ? box->button(static_cast<QMessageBox::StandardButton>(standardButton)) : nullptr;
    if (button)
      button->click();
    else
      modal->close();
  };
}

ModalAnswer::Handler rejectDialog() {
  return [](QWidget *modal) {
    if (auto *dialog = qobject_cast<QDialog *>(modal))
      dialog->reject();
    else
      modal->close();
  };
}

} // namespace zntest
