#include "ZnxDockSceneView.h"

#include "ZnxSceneViewControl.h"
#include "ZnxToolBar.h"

#include <QHBoxLayout>

ZnxDockSceneView::ZnxDockSceneView(QWidget *parent, const QString &name) : QDockWidget(parent) {
  setObjectName(name);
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
  // Docked again, the column sizes the view; floating, the user does.
  if (!floating)
    setGeometry(x(), y(), width(), height());
}
