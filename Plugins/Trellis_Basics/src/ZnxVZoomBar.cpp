/*
 * Builds the base zoom bar with vertical orientation.
 */
#include "ZnxVZoomBar.h"

ZnxVZoomBar::ZnxVZoomBar(QWidget *parent, const QString &name) : ZnxZoomBar(Qt::Vertical, parent, name) {}

ZnxVZoomBar::~ZnxVZoomBar() = default;
