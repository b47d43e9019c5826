/*
 * A horizontal ZnxRuler; all behaviour comes from the base.
 */
#include "ZnxHRuler.h"

ZnxHRuler::ZnxHRuler(QWidget *parent, const QString &name) : ZnxRuler(Qt::Horizontal, parent, name) {}

ZnxHRuler::~ZnxHRuler() = default;
