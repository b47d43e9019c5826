#pragma once

// A widget that takes drops, for tests that end a real drag over it: it
// accepts every drag whose payload offers the wanted format and hands each
// dropped payload to the test's decoder while the payload still lives (a
// drag deletes it when it ends).
#include <QString>
#include <QWidget>

#include <functional>

class QMimeData;

namespace zntest {

class DropTarget : public QWidget {
public:
  using Decoder = std::function<void(const QMimeData *)>;
  DropTarget(QString wantedFormat, Decoder decode, QWidget *parent = nullptr);

  // Drags that came over the target with the wanted format, and drops.
  int entered = 0;
  int drops = 0;

protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  QString m_Wanted;
  Decoder m_Decode;
};

} // namespace zntest
