#include "CSplashWnd.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

CSplashWnd::CSplashWnd(const QPixmap &picture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_Picture(picture) {
  setAttribute(Qt::WA_DeleteOnClose);
  // Closing the splash must never end the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(QStringLiteral("Zinkraft"));
  resize(m_Picture.size());
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect desk = screen->geometry();
    move((desk.left() + desk.right()) / 2 - width() / 2, (desk.top() + desk.bottom()) / 2 - height() / 2);
  }
  show();
  repaint();
  QGuiApplication::sync();
  startTimer(m_TimeOut);
}

void CSplashWnd::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_Picture);
}

void CSplashWnd::mousePressEvent(QMouseEvent *) { close(); }

void CSplashWnd::timerEvent(QTimerEvent *) { close(); }
