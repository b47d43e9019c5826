#pragma once

#include <QObject>

#include <bitset>

// The held keys and mouse buttons as virtual keys (1 to 254), tracked from
// Qt's events by an application-wide event filter and forgotten when the
// program loses the focus. It answers the toolkit's key-state calls while it
// is installed.
class CKeyStateFilter : public QObject {
  Q_OBJECT

public:
  CKeyStateFilter();
  ~CKeyStateFilter() override;
  CKeyStateFilter(const CKeyStateFilter &) = delete;
  CKeyStateFilter &operator=(const CKeyStateFilter &) = delete;

  bool IsHeld(int virtualKey) const;
  // Whether any key or button is held now on the installed filter; false
  // without one.
  static bool AnyHeld();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void Set(int virtualKey, bool held);

  std::bitset<256> m_Held;
};
