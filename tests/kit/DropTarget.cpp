/*
 * A widget that counts drags offering one format and hands each dropped payload to a decoder
 * before accepting the drop.
 */
#include "DropTarget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <utility>

namespace zntest {

DropTarget::DropTarget(QString wantedFormat, Decoder decode, QWidget *parent)
    : QWidget(parent), m_Wanted(std::move(wantedFormat)), m_Decode(std::move(decode)) {
  setAcceptDrops(true);
}

void DropTarget::dragEnterEvent(QDragEnterEvent *event) {
  // Leaving a drag without the wanted format unaccepted refuses it, so its moves and drop never
  // reach this widget.
  if (!event->mimeData() || !event->mimeData()->hasFormat(m_Wanted))
    return;
  ++entered;
  event->acceptProposedAction();
}

void DropTarget::dragMoveEvent(QDragMoveEvent *event) { event->acceptProposedAction(); }

void DropTarget::dropEvent(QDropEvent *event) {
  ++drops;
  if (m_Decode)
    m_Decode(event->mimeData());
  event->acceptProposedAction();
}

} // namespace zntest
