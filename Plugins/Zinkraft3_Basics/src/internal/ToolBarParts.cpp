/*
 * Builds tool bar parts for the main window with Qt: finding the window, adding a bar in the
 * bottom area, and adding spin boxes and fixed-size icon buttons to it. Each widget is created
 * with its bar or window as its Qt parent, which deletes it; callers connect its signals
 * themselves.
 */
#include "ToolBarParts.h"

#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QPixmap>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include "CEBPathConverter.h"

namespace znx_toolbar {

QMainWindow *LastMainWindow() {
  QMainWindow *found = nullptr;
  // The loop goes on after a match, so among several windows named "Main" the last one in
  // topLevelWidgets wins.
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QLatin1String("Main"))
      if (auto *main = qobject_cast<QMainWindow *>(widget))
        found = main;
  return found;
}

QToolBar *AddToolBar(QMainWindow *main, const QString &label) {
  auto *bar = new QToolBar(label, main);
  // The window's stored layout finds its bars by name.
  bar->setObjectName(label);
  main->addToolBar(Qt::BottomToolBarArea, bar);
  return bar;
}

QSpinBox *AddSpinBox(QToolBar *bar, const QString &name, int min, const QString &tip, const QString &help) {
  auto *box = new QSpinBox(bar);
  box->setObjectName(name);
  // The upper bound is fixed, whatever min is; a min above 99999 leaves Qt to settle the range.
  box->setRange(min, 99999);
  box->setSingleStep(1);
  box->setValue(min);
  box->setToolTip(tip);
  box->setWhatsThis(help);
  bar->addWidget(box);
  return box;
}

QToolButton *AddButton(QToolBar *bar, const QString &iconPath, const QString &accelerator, const QString &tip,
                       const QString &help) {
  // "/UI/..." names a file of the program's folder, not of the root.
  QString relative = iconPath;
  // Backslashes become slashes and every leading slash goes: "\UI\a.png" and "//UI/a.png" both
  // become "UI/a.png" before RelToAbs.
  relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (relative.startsWith(QLatin1Char('/')))
    relative.remove(0, 1);
  const CEBString path = ebGetComputerPath().RelToAbs(CEBString(relative.toUtf8().constData()));
  auto *button = new QToolButton(bar);
  button->setFixedSize(28, 28);
  // A path that names no readable image gives a null pixmap and so an empty icon, with no error.
  button->setIcon(QIcon(QPixmap(QString::fromUtf8(path.GetView().data(), static_cast<qsizetype>(path.GetView().size())))));
  // An empty accelerator gives an empty key sequence, so the button has no shortcut.
  button->setShortcut(QKeySequence(accelerator));
  button->setToolTip(tip);
  button->setWhatsThis(help);
  bar->addWidget(button);
  return button;
}

} // namespace znx_toolbar
