#pragma once

#include <QString>
#include <QWidget>

// A row of dock windows, side by side. Forms add their pages through
// addWidget.
class ZnxHDockArea : public QWidget {
  Q_OBJECT

public:
  explicit ZnxHDockArea(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxHDockArea() override;

  // Appends the widget at the right end; null is ignored.
  Q_INVOKABLE void addWidget(QWidget *widget);
};
