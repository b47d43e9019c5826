/*
 * An event that carries a command to the main window, sent synchronously so the request can live
 * on the stack. A handler calls Take, which marks the request taken and moves the command out;
 * Send returns whether that happened.
 */
#include "CUISceneRequest.h"

#include "CUIComponent.h"

#include <QCoreApplication>
#include <QMainWindow>

#include <utility>

CUISceneRequest::CUISceneRequest(std::function<void()> command, bool stop)
    : QEvent(Type()), m_Command(std::move(command)), m_Stop(stop) {}

QEvent::Type CUISceneRequest::Type() {
  static const auto type = QEvent::Type(QEvent::registerEventType());
  return type;
}

bool CUISceneRequest::Send(std::function<void()> command, bool stop) {
  QMainWindow *main = CUIComponent::GetMainWindow();
  if (!main)
    return false;
  CUISceneRequest request(std::move(command), stop);
  QCoreApplication::sendEvent(main, &request);
  return request.IsTaken();
}

std::function<void()> CUISceneRequest::Take() {
  m_Taken = true;
  return std::move(m_Command);
}
