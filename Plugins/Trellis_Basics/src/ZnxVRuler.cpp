/*
 * Builds the base ruler with vertical orientation.
 */
#include "ZnxVRuler.h"

ZnxVRuler::ZnxVRuler(QWidget *parent, const QString &name) : ZnxRuler(Qt::Vertical, parent, name) {}

ZnxVRuler::~ZnxVRuler() = default;
