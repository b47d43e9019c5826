#pragma once

#include "ZnxRangeControlEx.h"

#include <QString>
#include <QWidget>

class QDoubleValidator;
class QLineEdit;
class QToolButton;

// A spin box of doubles: a line edit ("qt_spinbox_edit") with up and down
// buttons (in "controls"), prefix, suffix, a special text for the minimum,
// wrapping and optional snapping to the line step. Numbers are written and
// read in the C locale, whatever the user's.
class ZnxSpinBoxEx : public QWidget, public ZnxRangeControlEx {
  Q_OBJECT
  Q_PROPERTY(QString text READ text)
  Q_PROPERTY(QString cleanText READ cleanText)
  Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
  Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
  Q_PROPERTY(QString specialValueText READ specialValueText WRITE setSpecialValueText)
  Q_PROPERTY(bool wrapping READ wrapping WRITE setWrapping)
  Q_PROPERTY(ButtonSymbols buttonSymbols READ buttonSymbols WRITE setButtonSymbols)
  Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
  Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
  Q_PROPERTY(double lineStep READ lineStep WRITE setLineStep)
  Q_PROPERTY(double value READ value WRITE setValue)
  Q_PROPERTY(bool snap READ snap WRITE setSnap)

public:
  enum ButtonSymbols { UpDownArrows = 0, PlusMinus = 1 };
  Q_ENUM(ButtonSymbols)

  explicit ZnxSpinBoxEx(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxSpinBoxEx() override;

  QString text() const;
  QString cleanText() const;
  QString prefix() const { return m_Prefix; }
  QString suffix() const { return m_Suffix; }
  QString specialValueText() const { return m_SpecialValueText; }
  void setSpecialValueText(const QString &text);
  bool wrapping() const { return m_Wrapping; }
  void setWrapping(bool on);
  ButtonSymbols buttonSymbols() const { return m_ButtonSymbols; }
  void setButtonSymbols(ButtonSymbols symbols);
  void setLineStep(double step) { setSteps(step, pageStep()); }

  // The text shown for a value.
  QString textOfValue(double v) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

public slots:
  void setValue(double v) { ZnxRangeControlEx::setValue(v); }
  void setPrefix(const QString &prefix);
  void setSuffix(const QString &suffix);
  void stepUp();
  void stepDown();
  void setEnabled(bool on);
  void selectAll();
  // The line edit's text changed: interpreted when the user leaves it.
  void textChanged();

signals:
  void valueChanged(double value);
  void valueChanged(const QString &text);

protected:
  void valueChange() override;
  void rangeChange() override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void interpretText();
  void updateDisplay();
  bool readText(double &value) const;

  QWidget *m_pControls;
  QToolButton *m_pUp;
  QToolButton *m_pDown;
  QLineEdit *m_pEdit;
  QDoubleValidator *m_pValidator;
  QString m_Prefix;
  QString m_Suffix;
  QString m_SpecialValueText;
  ButtonSymbols m_ButtonSymbols = UpDownArrows;
  bool m_Wrapping = false;
  bool m_Edited = false;
  bool m_Updating = false;
};
