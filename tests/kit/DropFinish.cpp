#include "DropFinish.h"

#include "WindowWait.h"

#include <QEvent>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace zntest {

DropFinish::DropFinish() {
  const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
  if (!connection)
    return;
  const char name[] = "XdndFinished";
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
      &std::free);
  if (!reply)
    return;
  m_Atom = reply->atom;
  qGuiApp->installEventFilter(this);
  qGuiApp->installNativeEventFilter(this);
}

DropFinish::~DropFinish() {
  if (qGuiApp) {
    qGuiApp->removeNativeEventFilter(this);
    qGuiApp->removeEventFilter(this);
  }
}

bool DropFinish::wait() {
  // Without X no record is kept.
  return !m_Atom || waitFor([&] { return m_Finished >= m_Drops; });
}

// Qt hands each drop to the window, which hands it on to its widgets (and
// those to their parents): the window's is the one.
bool DropFinish::eventFilter(QObject *watched, QEvent *event) {
  m_Drops += event->type() == QEvent::Drop && watched->isWindowType();
  return false;
}

// Qt takes the message right after its filters have seen it, before the
// wait looks again.
bool DropFinish::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
  if (eventType != "xcb_generic_event_t")
    return false;
  const auto *event = static_cast<const xcb_generic_event_t *>(message);
  if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
      reinterpret_cast<const xcb_client_message_event_t *>(event)->type == m_Atom)
    ++m_Finished;
  return false;
}

} // namespace zntest
