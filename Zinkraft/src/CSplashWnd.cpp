#include "CSplashWnd.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

CSplashWnd::CSplashWnd(const QPixmap &picture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_Picture(picture) {
  // Closing the splash must never end the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(QStringLiteral("Zinkraft"));
  resize(m_Picture.size());
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect desk = screen->geometry();
    move((desk.left() + desk.right()) / 2 - width() / 2, (desk.top() + desk.bottom()) / 2 - height() / 2);
  }
  startTimer(m_TimeOut);
  show();
  repaint();
  QGuiApplication::sync();
  // Only now: a click handled by the sync above must hide the splash, not
  // delete it inside its own constructor.
  setAttribute(Qt::WA_DeleteOnClose);
}

void CSplashWnd::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_Picture);
}

void CSplashWnd::mousePressEvent(QMouseEvent *) { close(); }

void CSplashWnd::timerEvent(QTimerEvent *) { close(); }
