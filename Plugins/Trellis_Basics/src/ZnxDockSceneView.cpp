#include "ZnxDockSceneView.h"

#include "ZnxSceneViewControl.h"
#include "ZnxToolBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

namespace {

// The dock's own features: floating, it can also be closed (which docks it).
constexpr QDockWidget::DockWidgetFeatures kDocked = QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable;
constexpr QDockWidget::DockWidgetFeatures kFloating = kDocked | QDockWidget::DockWidgetClosable;

// How far a floated view comes out of its place, right and down as a new
// window of the program would, so that it shows as a window.
constexpr QPoint kFloatOffset(48, 48);

// Where a window floated out of the docked place goes: off it by the offset,
// the other way along an axis where that would leave the screen, and on the
// screen as far as it fits.
QPoint floatedPlace(const QRect &docked, const QRect &screen) {
  const auto along = [](int from, int size, int offset, int low, int high) {
    int at = from + offset;
    if (at + size > high)
      at = from - offset;
    return std::max(low, std::min(at, high - size));
  };
  if (screen.isEmpty())
    return docked.topLeft() + kFloatOffset;
  return {along(docked.left(), docked.width(), kFloatOffset.x(), screen.left(), screen.right() + 1),
          along(docked.top(), docked.height(), kFloatOffset.y(), screen.top(), screen.bottom() + 1)};
}

} // namespace

ZnxDockSceneView::ZnxDockSceneView(QWidget *parent, const QString &name) : QDockWidget(parent) {
  setObjectName(name);
  setFeatures(kDocked);
  auto *holder = new QWidget(this);
  auto *box = new QHBoxLayout(holder);
  box->setContentsMargins(2, 2, 2, 2);
  box->setSpacing(2);
  m_pControl = new ZnxSceneViewControl(holder);
  m_pToolBar = new ZnxToolBar(holder);
  box->addWidget(m_pControl);
  box->addWidget(m_pToolBar);
  setWidget(holder);
  connect(this, &QDockWidget::topLevelChanged, this, &ZnxDockSceneView::dockChanged);
  // The toolkit docks a window again only into a main window's own dock
  // areas, which this one's area is not: its float button, left to it, would
  // do nothing on a floating view.
  if (auto *floatButton = findChild<QAbstractButton *>("qt_dockwidget_floatbutton", Qt::FindDirectChildrenOnly)) {
    disconnect(floatButton, &QAbstractButton::clicked, this, nullptr);
    connect(floatButton, &QAbstractButton::clicked, this, &ZnxDockSceneView::toggleFloating);
  }
  if (QWidget *top = window(); top && top != this)
    setWindowTitle(top->windowTitle());
}

ZnxDockSceneView::~ZnxDockSceneView() = default;

void ZnxDockSceneView::setGeometry(int x, int y, int w, int h) {
  QWidget *area = parentWidget();
  if (area && !isFloating() && QLatin1String(area->metaObject()->className()) == QLatin1String("ZnxVDockArea"))
    QDockWidget::setGeometry(x, y, area->width() - 2, area->height() - 2);
  else
    QDockWidget::setGeometry(x, y, w, h);
}

void ZnxDockSceneView::dockChanged(bool floating) {
  setFeatures(floating ? kFloating : kDocked);
  m_TitleHold.reset();
  m_TitleMoving = false;
  // Floated out of its column it would cover its place there, looking still
  // docked. A layout restored at the start moves it to its saved place next.
  if (floating && parentWidget()) {
    const QRect docked(parentWidget()->mapToGlobal(QPoint(0, 0)), size());
    const QScreen *screen = parentWidget()->screen();
    move(floatedPlace(docked, screen ? screen->availableGeometry() : QRect()));
  }
  // The toolkit's handler that resizes the floating window by its edges
  // stays on when this class docks the view: docked, it would resize the
  // view inside its area.
  for (QObject *handler : children())
    if (QLatin1String(handler->metaObject()->className()) == QLatin1String("QWidgetResizeHandler")) {
      if (floating)
        installEventFilter(handler);
      else
        removeEventFilter(handler);
    }
  // Docked again, the column sizes the view; floating, the user does.
  if (!floating)
    setGeometry(x(), y(), width(), height());
}

void ZnxDockSceneView::toggleFloating() {
  if (isFloating())
    dockBack();
  else
    setFloating(true);
}

void ZnxDockSceneView::dockBack() {
  if (!isFloating() || !parentWidget())
    return;
  const bool hidden = isHidden() && !m_ShowWithMain;
  hide();
  // A plain widget again: back in its place in the area's layout.
  setWindowFlags(Qt::Widget);
  if (!hidden)
    show();
  emit topLevelChanged(false);
}

void ZnxDockSceneView::setVisible(bool visible) {
  // A floating view mapped before its main window (a layout restored at the
  // start) is not that window's to a window manager, which then keeps it
  // behind it: it shows once the main window has.
  if (visible && isWindow() && parentWidget()) {
    if (QWidget *main = parentWidget()->window(); !main->isVisible()) {
      if (!m_ShowWithMain)
        main->installEventFilter(this);
      m_ShowWithMain = true;
      return;
    }
  }
  m_ShowWithMain = false;
  QDockWidget::setVisible(visible);
}

bool ZnxDockSceneView::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Show && parentWidget() && watched == parentWidget()->window()) {
    watched->removeEventFilter(this);
    // Queued: after the main window's own request to be mapped.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (m_ShowWithMain)
            show();
        },
        Qt::QueuedConnection);
  }
  return QDockWidget::eventFilter(watched, event);
}

bool ZnxDockSceneView::onTitle(const QPoint &at) const {
  const QWidget *content = widget();
  return rect().contains(at) && content && at.y() < content->geometry().top();
}

bool ZnxDockSceneView::titleDrag(const QMouseEvent &mouse) {
  const QPoint global = mouse.globalPosition().toPoint();
  switch (mouse.type()) {
  case QEvent::MouseButtonPress:
    if (mouse.button() != Qt::LeftButton || !onTitle(mouse.position().toPoint()))
      return false;
    m_TitleHold = global - pos();
    m_TitleMoving = false;
    return true;
  case QEvent::MouseMove:
    if (!m_TitleHold)
      return false;
    if (!(mouse.buttons() & Qt::LeftButton)) {
      m_TitleHold.reset();
      return false;
    }
    // A click or a double-click that shakes a little leaves it in place.
    m_TitleMoving = m_TitleMoving ||
                    (global - pos() - *m_TitleHold).manhattanLength() >= QApplication::startDragDistance();
    if (m_TitleMoving)
      move(global - *m_TitleHold);
    return true;
  case QEvent::MouseButtonRelease:
    if (!m_TitleHold || mouse.button() != Qt::LeftButton)
      return false;
    m_TitleHold.reset();
    m_TitleMoving = false;
    return true;
  default:
    return false;
  }
}

bool ZnxDockSceneView::event(QEvent *event) {
  if (isFloating()) {
    switch (event->type()) {
    // Docked, the toolkit floats the view at a double-click on its title.
    case QEvent::MouseButtonDblClick: {
      const auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() == Qt::LeftButton && onTitle(mouse->position().toPoint())) {
        dockBack();
        return true;
      }
      break;
    }
    // The toolkit moves a floating dock by its title only when a main
    // window's dock area holds it, which its column is not: it is moved
    // here, as the toolkit moves those, with or without a window manager.
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      if (titleDrag(*static_cast<QMouseEvent *>(event)))
        return true;
      break;
    default:
      break;
    }
  }
  return QDockWidget::event(event);
}

void ZnxDockSceneView::closeEvent(QCloseEvent *event) {
  // Without an area it is a window of its own, closed as any.
  if (!parentWidget()) {
    QDockWidget::closeEvent(event);
    return;
  }
  event->ignore();
  dockBack();
}
