#pragma once

// A drag and drop driven with the pointer of the tests' X display as a hand
// does it: the button pressed and the pointer moved past the start distance,
// held until the drag has begun, moved onto the target, held until the
// target has answered (the cursor shows it), let go, and the drag's end
// waited for. Released too early, a drag only selects what it started on.

#include <QPoint>
#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace zntest {

class DragAndDrop {
public:
  // What the drag's cursor shows of the target's answer; Unknown while it
  // shows no drag's shape (or a shape without a name).
  enum class Answer { Unknown, Move, Copy, Link, Refused };

  // Presses at from, moves towards to past the start distance and waits for
  // the drag to begin; a drag that does not begin is a test failure.
  DragAndDrop(const QPoint &from, const QPoint &to);
  // Lets the button go when the drop did not.
  ~DragAndDrop();
  DragAndDrop(const DragAndDrop &) = delete;
  DragAndDrop &operator=(const DragAndDrop &) = delete;

  bool begun() const { return m_Begun; }
  // Moves onto the target, with a last small move so that it answers the
  // keys held now; waits for its answer (the expected one when given, else
  // a move, copy or link), lets go and waits for the drag's end. A target
  // that keeps refusing is taken as refused after a bounded wait; another
  // answer than the expected one is a test failure that says what showed.
  Answer drop(std::optional<Answer> expected = std::nullopt);

  // The answer that the cursor on the screen shows now, and its name.
  static Answer shown();
  static std::string cursorName();

private:
  struct Watch;
  std::unique_ptr<Watch> m_pWatch;
  QPoint m_To;
  QPoint m_Last;
  unsigned long m_BegunCursor = 0;
  bool m_Pressed = false;
  bool m_Begun = false;
};

} // namespace zntest
