#pragma once

#include <QObject>
#include <QString>

class QLabel;

namespace znx {

// Makes a form's label cut its text with an ellipsis to the width its layout
// gives it, so that a long text never widens the column that holds the
// label. The label keeps its whole text and its size hint, so it is as wide
// as its text where there is room; only its least width is the ellipsis'.
class ElidedLabel : public QObject {
  Q_OBJECT
public:
  // The first call on a label makes it elide from then on.
  static void SetText(QLabel *label, const QString &text);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  explicit ElidedLabel(QLabel *label);
};

} // namespace znx
