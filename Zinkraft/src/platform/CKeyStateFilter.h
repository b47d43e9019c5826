#pragma once

#include <QObject>

#include <bitset>

// The held keys and mouse buttons as virtual keys (1 to 254), tracked from
// Qt's events by an application-wide event filter and forgotten when the
// program loses the focus. Qt drops the events of windows that a modal dialog
// blocks, a running drag takes the key events, and the releases that go to a
// popup or another window may come before or after the change: after a modal
// dialog, a popup, a change of the active window and during and after a drag
// the modifiers and buttons are read from the X server once more, at the next
// question. It answers the toolkit's key-state calls while
// it is installed.
class CKeyStateFilter : public QObject {
  Q_OBJECT

public:
  CKeyStateFilter();
  ~CKeyStateFilter() override;
  CKeyStateFilter(const CKeyStateFilter &) = delete;
  CKeyStateFilter &operator=(const CKeyStateFilter &) = delete;

  bool IsHeld(int virtualKey);
  // Whether any key or button is held now on the installed filter; false
  // without one.
  static bool AnyHeld();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void Set(int virtualKey, bool held);
  bool Test(int virtualKey) const;
  // The server's modifiers and buttons in place of the tracked state; a
  // modifier keeps the sides tracked while the server holds it. Nothing is
  // held when the server cannot be asked.
  void Refresh();

  std::bitset<256> m_Held;
  bool m_Stale = false;
};
