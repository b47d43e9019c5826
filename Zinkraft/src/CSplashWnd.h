#pragma once

#include <QPixmap>
#include <QWidget>

// The start-up picture: a frameless window on top of the others, centred on
// the primary screen, that keeps the rest of the program waiting while it is
// shown. It closes (and deletes itself) on a click or after ten seconds.
class CSplashWnd : public QWidget {
  Q_OBJECT

public:
  static constexpr int m_TimeOut = 10000;

  explicit CSplashWnd(const QPixmap &picture);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void timerEvent(QTimerEvent *event) override;

private:
  QPixmap m_Picture;
};
