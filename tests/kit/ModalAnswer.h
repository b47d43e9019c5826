#pragma once

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace zntest {

// Answers the modal dialogs that the code under test opens, one handler per
// dialog in order: each handler gets the active modal widget once it shows
// and must close it (accept, reject, click a button). A dialog that shows
// when no handler is left is rejected and counted as unexpected. Lives for
// the test's scope.
class ModalAnswer {
public:
  using Handler = std::function<void(QWidget *)>;
  ModalAnswer();
  ~ModalAnswer();
  ModalAnswer(const ModalAnswer &) = delete;
  ModalAnswer &operator=(const ModalAnswer &) = delete;

  ModalAnswer &then(Handler handler);
  // Handlers not yet used, and dialogs that found none.
  int pending() const;
  int unexpected() const;

private:
  struct State;
  std::unique_ptr<State> m_pState;
};

// Handlers for the usual answers: a file dialog given a name and accepted,
// a message box answered by a standard button (QMessageBox::StandardButton).
ModalAnswer::Handler chooseFile(const std::string &path);
ModalAnswer::Handler pressButton(int standardButton);
ModalAnswer::Handler rejectDialog();

} // namespace zntest
