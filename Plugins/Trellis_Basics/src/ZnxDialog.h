#pragma once

#include <QDialog>
#include <QString>

// A dialog of the program's forms: it always belongs to the main window
// (whatever parent it is given), is modal whenever shown and is deleted when
// closed.
class ZnxDialog : public QDialog {
  Q_OBJECT

public:
  explicit ZnxDialog(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxDialog() override;
};
