/*
 * Lays its children out in one left-to-right box with no margins; addWidget appends to that box.
 */
#include "ZnxHDockArea.h"

#include <QBoxLayout>

ZnxHDockArea::ZnxHDockArea(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  auto *layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
  layout->setContentsMargins(0, 0, 0, 0);
}

ZnxHDockArea::~ZnxHDockArea() = default;

void ZnxHDockArea::addWidget(QWidget *widget) {
  if (widget)
    static_cast<QBoxLayout *>(layout())->addWidget(widget);
}
