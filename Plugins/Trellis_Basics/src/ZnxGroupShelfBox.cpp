/*
 * Keeps one geometry shelf page per category. A signal registered with ZnGeometry's add
 * announcement calls OnGeometryAdd, keyed by this object's address, and the destructor disconnects
 * by that same key.
 */
#include "ZnxGroupShelfBox.h"

#include "ZnGeometry.h"
#include "ZnxGeometryShelf.h"

#include <QIcon>

ZnxGroupShelfBox::ZnxGroupShelfBox(QWidget *parent, const QString &name, Qt::WindowFlags flags)
    : QToolBox(parent, flags) {
  setObjectName(name);
  m_AddSignal = std::make_unique<CEBSignalM<ZnxGroupShelfBox, ZnGeometry *>>(
      this, &ZnxGroupShelfBox::OnGeometryAdd, reinterpret_cast<uintptr_t>(this));
  ZnGeometry::OnAddConnectSignal(m_AddSignal.get());
}

ZnxGroupShelfBox::~ZnxGroupShelfBox() { ZnGeometry::OnAddDisconnectSignalByData(reinterpret_cast<uintptr_t>(this)); }

void ZnxGroupShelfBox::OnGeometryAdd(ZnGeometry *geometry, uintptr_t) {
  QString category = QString::fromLatin1(ZnxGeometryShelf::GetCategory(geometry).GetView());
  if (category.isEmpty())
    category = QStringLiteral("Common");
  // Any descendant with the category's name, such as an existing shelf, stops a second page.
  if (findChild<QObject *>(category))
    return;
  // Connected during this announcement, the new page hears it too and shows
  // the geometry that made it.
  auto *shelf = new ZnxGeometryShelf(this, category);
  shelf->setFrameShape(QFrame::NoFrame);
  shelf->setFrameShadow(QFrame::Plain);
  addItem(shelf, QIcon(), category);
}
