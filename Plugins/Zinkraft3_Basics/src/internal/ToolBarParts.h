#pragma once

#include <QString>

class QIcon;
class QMainWindow;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace znx_toolbar {

// The last top-level main window named "Main"; null when none.
QMainWindow *LastMainWindow();

// A tool bar of the window with the label as its title (and name), in the
// bottom area: the form's own bar fills the top row, and a second row there
// would move the shelves.
QToolBar *AddToolBar(QMainWindow *main, const QString &label);

// A spin box of the bar from min to 99999, step 1, starting at min.
QSpinBox *AddSpinBox(QToolBar *bar, const QString &name, int min, const QString &tip, const QString &help);

// A 28 x 28 button of the bar; the icon path ("/UI/...") is taken from the
// program's folder.
QToolButton *AddButton(QToolBar *bar, const QString &iconPath, const QString &accelerator, const QString &tip,
                       const QString &help);

} // namespace znx_toolbar
