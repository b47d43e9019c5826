#pragma once

#include "CEBSignal.h"

#include <QToolBox>

#include <memory>

class ZnGeometry;

// Geometry shelves by category: each new geometry makes sure that a page of
// its category exists ("Common" for none). Pages are never removed.
class ZnxGroupShelfBox : public QToolBox {
  Q_OBJECT
public:
  ZnxGroupShelfBox(QWidget *parent, const QString &name, Qt::WindowFlags flags = {});
  ~ZnxGroupShelfBox() override;

private:
  void OnGeometryAdd(ZnGeometry *geometry, uintptr_t);

  std::unique_ptr<CEBBaseSignal<ZnGeometry *>> m_AddSignal;
};
