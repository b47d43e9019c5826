#pragma once

#include <QDialog>

class QPushButton;
class ZnxColorPicker;

// The modal dialog "Select color": one colour picker with OK and Cancel.
// Callers set the colour through the picker before running it and read it
// back after an accept.
class ZnxColorDialog : public QDialog {
  Q_OBJECT

public:
  // Named "ZnxColorDialog" when no name is given.
  explicit ZnxColorDialog(QWidget *parent = nullptr, const QString &name = QString(), bool modal = false,
                          Qt::WindowFlags flags = {});
  ~ZnxColorDialog() override;

  ZnxColorPicker *m_pColorPicker;

protected:
  void changeEvent(QEvent *event) override;

private:
  void languageChange();

  QPushButton *m_pOk;
  QPushButton *m_pCancel;
};
