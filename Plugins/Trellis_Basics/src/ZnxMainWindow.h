#pragma once

#include <QMainWindow>
#include <QString>

class QCloseEvent;

// The program's main window. Closing it only asks: the window stays open
// unless a receiver of closing() accepts the event.
class ZnxMainWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit ZnxMainWindow(QWidget *parent = nullptr, const QString &name = QString(), Qt::WindowFlags flags = {});
  ~ZnxMainWindow() override;

signals:
  void closing(QCloseEvent *event);

protected:
  void closeEvent(QCloseEvent *event) override;
};
