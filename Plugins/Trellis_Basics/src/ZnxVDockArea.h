#pragma once

#include <QString>
#include <QWidget>

class QResizeEvent;

// A column of dock windows, one above the other. Forms add their pages
// through addWidget; resized() follows every resize.
class ZnxVDockArea : public QWidget {
  Q_OBJECT

public:
  explicit ZnxVDockArea(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxVDockArea() override;

  // Appends the widget at the bottom; null is ignored.
  Q_INVOKABLE void addWidget(QWidget *widget);

signals:
  void resized(QResizeEvent *event);

protected:
  void resizeEvent(QResizeEvent *event) override;
};
