/*
 * Defines a custom event type, registered once on first use, that is sent synchronously to the
 * main window. Send returns false when there is no main window, and otherwise whether a handler
 * took the request.
 */
#include "CUIRaiseRequest.h"

#include "CUIComponent.h"

#include <QCoreApplication>
#include <QMainWindow>

CUIRaiseRequest::CUIRaiseRequest() : QEvent(Type()) {}

QEvent::Type CUIRaiseRequest::Type() {
  static const auto type = QEvent::Type(QEvent::registerEventType());
  return type;
}

bool CUIRaiseRequest::Send() {
  QMainWindow *main = CUIComponent::GetMainWindow();
  if (!main)
    return false;
  CUIRaiseRequest request;
  QCoreApplication::sendEvent(main, &request);
  return request.IsTaken();
}
