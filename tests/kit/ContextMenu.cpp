/*
 * Opens a context menu by sending a QContextMenuEvent, while a callback queued on timers waits for
 * the popup, records its entries and closes it with Return on the chosen entry or Escape. The
 * callback and the caller share State through shared pointers, so a poll that fires after the call
 * has returned finds over set and does nothing.
 */
#include "ContextMenu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace zntest {

QStringList runContextMenu(QWidget *target, const QPoint &at, const QString &choose, QStringList *disabled) {
  struct State {
    QStringList texts, disabled;
    bool shown = false;
    // The request came back: a poll still queued must not answer later.
    bool over = false;
  };
  auto state = std::make_shared<State>();
  auto answer = std::make_shared<std::function<void()>>();
  *answer = [state, choose, weak = std::weak_ptr<std::function<void()>>(answer)] {
    if (state->over)
      return;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
      if (auto again = weak.lock())
        QTimer::singleShot(10, [again] { (*again)(); });
      return;
    }
    state->shown = true;
    QAction *pick = nullptr;
    for (QAction *action : menu->actions()) {
      if (action->isSeparator()) {
        state->texts << QStringLiteral("-");
        continue;
      }
      state->texts << action->text();
      if (!action->isEnabled())
        state->disabled << action->text();
      // A disabled entry with the chosen text is not picked, so the menu is dismissed instead.
      if (action->text() == choose && action->isEnabled())
        pick = action;
    }
    if (pick)
      menu->setActiveAction(pick);
    QTest::keyClick(menu, pick ? Qt::Key_Return : Qt::Key_Escape);
  };
  QTimer::singleShot(0, [answer] { (*answer)(); });
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &request);
  state->over = true;
  if (disabled)
    *disabled = state->disabled;
  return state->texts;
}

} // namespace zntest
