/*
 * Tracks which keys and mouse buttons are held, as Windows virtual-key numbers in a 256-bit table,
 * so that the pxw keyboard state hook can answer queries. An application-wide event filter sets
 * and clears bits from Qt key and mouse presses and releases. Events after which the table may
 * have missed some, such as window activation or blocking, drags and popups, only mark it stale.
 * The next IsHeld or AnyHeld then rebuilds it from the X server before answering. The hook reaches
 * the table through the one installed instance.
 */
#include "platform/CKeyStateFilter.h"

#include "platform/PlatformHooks.h"

#include "pxwInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <qguiapplication_platform.h>

#include <array>

namespace {

// The filter that answers the state hook. The last one constructed takes the hook, and a destroyed
// one gives it up only while it is still installed.
CKeyStateFilter *g_pInstalled = nullptr;

bool keyStateHook(int virtualKey) { return g_pInstalled && g_pInstalled->IsHeld(virtualKey); }

// X key symbols of the sided modifiers, as Qt reports them natively on X11.
constexpr quint32 kShiftL = 0xffe1, kShiftR = 0xffe2, kControlL = 0xffe3, kControlR = 0xffe4, kAltL = 0xffe9,
                  kAltR = 0xffea;

// The virtual keys that a key event stands for: the generic one and, for a
// modifier, its side.
std::pair<int, int> virtualKeys(const QKeyEvent *event) {
  // Example: a right Shift press whose native key is kShiftR gives {VK_SHIFT, VK_RSHIFT}; AltGr
  // counts as right Alt.
  const int key = event->key();
  const quint32 native = event->nativeVirtualKey();
  switch (key) {
  case Qt::Key_Shift:
    return {VK_SHIFT, native == kShiftR ? VK_RSHIFT : VK_LSHIFT};
  case Qt::Key_Control:
    return {VK_CONTROL, native == kControlR ? VK_RCONTROL : VK_LCONTROL};
  case Qt::Key_Alt:
  case Qt::Key_AltGr:
    return {VK_MENU, native == kAltR || key == Qt::Key_AltGr ? VK_RMENU : VK_LMENU};
  default:
    break;
  }
  // Qt's codes for digits and capital letters equal the virtual-key codes, so they pass through
  // unchanged; F5 gives VK_F1 + 4.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
    return {key, 0};
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return {VK_F1 + (key - Qt::Key_F1), 0};
  switch (key) {
  case Qt::Key_Backspace: return {VK_BACK, 0};
  case Qt::Key_Tab: return {VK_TAB, 0};
  case Qt::Key_Return:
  case Qt::Key_Enter: return {VK_RETURN, 0};
  case Qt::Key_Pause: return {VK_PAUSE, 0};
  case Qt::Key_CapsLock: return {VK_CAPITAL, 0};
  case Qt::Key_Escape: return {VK_ESCAPE, 0};
  case Qt::Key_Space: return {VK_SPACE, 0};
  case Qt::Key_PageUp: return {VK_PRIOR, 0};
  case Qt::Key_PageDown: return {VK_NEXT, 0};
  case Qt::Key_End: return {VK_END, 0};
  case Qt::Key_Home: return {VK_HOME, 0};
  case Qt::Key_Left: return {VK_LEFT, 0};
  case Qt::Key_Up: return {VK_UP, 0};
  case Qt::Key_Right: return {VK_RIGHT, 0};
  case Qt::Key_Down: return {VK_DOWN, 0};
  case Qt::Key_Insert: return {VK_INSERT, 0};
  case Qt::Key_Delete: return {VK_DELETE, 0};
  case Qt::Key_Plus: return {VK_ADD, 0};
  case Qt::Key_Minus: return {VK_SUBTRACT, 0};
  // Unmapped keys give 0, which Set ignores.
  default: return {0, 0};
  }
}

int buttonKey(Qt::MouseButton button) {
  switch (button) {
  case Qt::LeftButton: return VK_LBUTTON;
  case Qt::RightButton: return VK_RBUTTON;
  case Qt::MiddleButton: return VK_MBUTTON;
  // Other buttons give 0 and are not tracked.
  default: return 0;
  }
}

} // namespace

CKeyStateFilter::CKeyStateFilter() {
  // Filtering at the application level sees the events of every object before they arrive.
  if (qApp)
    qApp->installEventFilter(this);
  g_pInstalled = this;
  pxwKeyboardSetStateHook(keyStateHook);
}

CKeyStateFilter::~CKeyStateFilter() {
  if (g_pInstalled == this) {
    pxwKeyboardSetStateHook(nullptr);
    g_pInstalled = nullptr;
  }
}

bool CKeyStateFilter::IsHeld(int virtualKey) {
  if (m_Stale)
    Refresh();
  return Test(virtualKey);
}

bool CKeyStateFilter::Test(int virtualKey) const {
  // Numbers outside 1–254 always read as not held.
  return virtualKey >= 1 && virtualKey <= 254 && m_Held.test(static_cast<std::size_t>(virtualKey));
}

// False with no filter installed; otherwise a stale table is refreshed first, as in IsHeld.
bool CKeyStateFilter::AnyHeld() {
  if (!g_pInstalled)
    return false;
  if (g_pInstalled->m_Stale)
    g_pInstalled->Refresh();
  return g_pInstalled->m_Held.any();
}

void CKeyStateFilter::Refresh() {
  m_Stale = false;
  std::bitset<256> server;
  auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // Without X11 or a server reading, the table is emptied, so nothing counts as held.
  if (!x11 || !znplatform::ReadHeldOnServer(x11->display(), server)) {
    m_Held.reset();
    return;
  }
  const auto bit = [](int virtualKey) { return static_cast<std::size_t>(virtualKey); };
  std::bitset<256> held;
  // A modifier stays only while the server still holds its generic key, and its sides keep what
  // the events last set. Example: left Ctrl is pressed, the window loses focus and Ctrl is
  // released elsewhere; the server lacks VK_CONTROL, so all three Ctrl bits clear.
  for (const auto &[generic, left, right] : {std::array{VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                                             std::array{VK_MENU, VK_LMENU, VK_RMENU},
                                             std::array{VK_SHIFT, VK_LSHIFT, VK_RSHIFT}}) {
    if (!server.test(bit(generic)))
      continue;
    held.set(bit(generic));
    held.set(bit(left), m_Held.test(bit(left)));
    held.set(bit(right), m_Held.test(bit(right)));
  }
  // Buttons are copied from the server, and every other key drops out of the table.
  for (const int button : {VK_LBUTTON, VK_MBUTTON, VK_RBUTTON})
    held.set(bit(button), server.test(bit(button)));
  m_Held = held;
}

void CKeyStateFilter::Set(int virtualKey, bool held) {
  if (virtualKey >= 1 && virtualKey <= 254)
    m_Held.set(static_cast<std::size_t>(virtualKey), held);
}

bool CKeyStateFilter::eventFilter(QObject *watched, QEvent *event) {
  // A propagated event passes here once per receiver; setting a key twice
  // changes nothing.
  switch (event->type()) {
  case QEvent::KeyPress:
  case QEvent::KeyRelease: {
    const auto *key = static_cast<QKeyEvent *>(event);
    // Auto-repeat events are skipped, since they repeat press and release while the key stays
    // down.
    if (key->isAutoRepeat())
      break;
    const bool held = event->type() == QEvent::KeyPress;
    const auto [generic, sided] = virtualKeys(key);
    if (sided) {
      Set(sided, held);
      // The generic key stays held while the other side is. With both Shifts down, releasing right
      // Shift clears VK_RSHIFT but keeps VK_SHIFT held through VK_LSHIFT.
      const bool other = sided == VK_LSHIFT   ? Test(VK_RSHIFT)
                         : sided == VK_RSHIFT ? Test(VK_LSHIFT)
                         : sided == VK_LCONTROL ? Test(VK_RCONTROL)
                         : sided == VK_RCONTROL ? Test(VK_LCONTROL)
                         : sided == VK_LMENU    ? Test(VK_RMENU)
                                                : Test(VK_LMENU);
      Set(generic, held || other);
    } else {
      Set(generic, held);
    }
    break;
  }
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease: {
    const auto *mouse = static_cast<QMouseEvent *>(event);
    Set(buttonKey(mouse->button()), event->type() == QEvent::MouseButtonPress);
    break;
  }
  case QEvent::ApplicationStateChange:
    // Leaving the active state clears the whole table.
    if (qApp && qApp->applicationState() != Qt::ApplicationActive)
      m_Held.reset();
    break;
  case QEvent::WindowBlocked:
  case QEvent::WindowUnblocked:
  case QEvent::WindowActivate:
  case QEvent::WindowDeactivate:
    // The table is rebuilt only on the next query.
    m_Stale = true;
    break;
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::DragLeave:
  case QEvent::Drop:
    // A running drag takes the key events for itself.
    m_Stale = true;
    break;
  case QEvent::Show:
  case QEvent::Hide:
    // Only the showing and hiding of popup windows marks the table stale.
    if (watched->isWidgetType() && static_cast<QWidget *>(watched)->windowType() == Qt::Popup)
      m_Stale = true;
    break;
  default:
    break;
  }
  // The base result is returned, so no event is consumed here.
  return QObject::eventFilter(watched, event);
}
