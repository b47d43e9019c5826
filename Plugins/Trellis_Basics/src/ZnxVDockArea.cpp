/*
 * A widget whose vertical box layout stacks the added widgets top to bottom, and which passes each
 * resize event on through the resized signal.
 */
#include "ZnxVDockArea.h"

#include <QBoxLayout>
#include <QResizeEvent>

ZnxVDockArea::ZnxVDockArea(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  // The widget owns this layout; addWidget relies on layout() being this QBoxLayout.
  auto *layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
  layout->setContentsMargins(0, 0, 0, 0);
}

ZnxVDockArea::~ZnxVDockArea() = default;

void ZnxVDockArea::addWidget(QWidget *widget) {
  if (widget)
    static_cast<QBoxLayout *>(layout())->addWidget(widget);
}

void ZnxVDockArea::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  emit resized(event);
}
