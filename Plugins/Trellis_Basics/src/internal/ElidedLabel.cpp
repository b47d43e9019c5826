/*
 * Elides a label's text when it is painted, without changing the text. A filter object, made a
 * child of the label, lets Qt paint the label as usual while its text fits the contents rectangle.
 * Otherwise it paints an elided copy itself and swallows the paint event.
 */
#include "internal/ElidedLabel.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace znx {

namespace {

const QChar kEllipsis(0x2026);

} // namespace

ElidedLabel::ElidedLabel(QLabel *label) : QObject(label) {
  // A minimum of its own keeps the layout from asking the text's width.
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(kEllipsis));
  label->installEventFilter(this);
}

void ElidedLabel::SetText(QLabel *label, const QString &text) {
  if (!label)
    return;
  // Looking for an existing direct child keeps repeated calls from installing a second filter;
  // being a child, the filter is deleted with the label.
  if (!label->findChild<ElidedLabel *>(QString(), Qt::FindDirectChildrenOnly))
    new ElidedLabel(label);
  label->setText(text);
}

bool ElidedLabel::eventFilter(QObject *watched, QEvent *event) {
  auto *label = qobject_cast<QLabel *>(watched);
  if (!label || event->type() != QEvent::Paint)
    return false;
  const QRect room = label->contentsRect();
  const QFontMetrics metrics = label->fontMetrics();
  if (metrics.horizontalAdvance(label->text()) <= room.width())
    return false;
  QPainter painter(label);
  const QString shown = metrics.elidedText(label->text(), Qt::ElideRight, room.width());
  label->style()->drawItemText(&painter, room, QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
                               label->palette(), label->isEnabled(), shown, label->foregroundRole());
  return true;
}

} // namespace znx
