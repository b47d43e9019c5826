#pragma once

// The end of the drops that a test makes within its own program on X. Qt
// ends such a drop through the X server: the target sends the source an
// XdndFinished message, and until the source has taken it Qt keeps the
// drop's record, which the next drop looks up by its X time. Events sent
// with QTest carry no X time, so a next drop made before that message came
// back would take the old record, whose drag is gone, for its own, and
// crash inside Qt. A hand's next drag comes after the first has ended: a
// test's waits for the message.
#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

namespace zntest {

class DropFinish : public QObject, public QAbstractNativeEventFilter {
public:
  // Watches the drops and the application's X events from now on.
  DropFinish();
  ~DropFinish() override;
  DropFinish(const DropFinish &) = delete;
  DropFinish &operator=(const DropFinish &) = delete;

  // Waits until every drop made since the watch began has ended.
  bool wait();
  int drops() const { return m_Drops; }
  int finished() const { return m_Finished; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
  uint32_t m_Atom = 0;
  int m_Drops = 0;
  int m_Finished = 0;
};

} // namespace zntest
