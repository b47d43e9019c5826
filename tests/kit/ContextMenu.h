#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace zntest {

// Opens target's context menu at the point (target's coordinates), as a
// right click does; returns the menu's texts ("-" for separators), collects
// the disabled ones, and chooses the entry of that text (none: the menu is
// dismissed).
QStringList runContextMenu(QWidget *target, const QPoint &at, const QString &choose, QStringList *disabled = nullptr);

} // namespace zntest
