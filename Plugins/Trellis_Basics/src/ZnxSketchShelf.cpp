/*
 * Shows only geometries of one sketch class as thumbnails, driven by the resolver's geometries and
 * the selection manager's geometry-selection signals. Takes decides which objects become items,
 * and DragObject offers the single selected geometry only when it has that class. Menu rows map to
 * named events through Trigger.
 */
#include "ZnxSketchShelf.h"

#include "ZnContext.h"
#include "ZnGeometry.h"
#include "ZnResolver.h"
#include "ZnSelectionMgr.h"


// Passes false as the base's third flag, where the shader shelf passes true.
ZnxSketchShelf::ZnxSketchShelf(QWidget *parent, const QString &name) : ZnxObjectShelf(parent, name, false) {
  setGridSize(ZnxThumbnailGrid(*this));
  ConnectKernel<ZnGeometry>(ZnResolver::Geometry, &ZnSelectionMgr::OnGeometrySelectionChangedConnectSignal,
                            &ZnSelectionMgr::OnGeometrySelectionChangedDisconnectSignalByData);
}

ZnxSketchShelf::~ZnxSketchShelf() = default;

bool ZnxSketchShelf::Takes(ZnUnknown *object) const { return object->GetClassId() == m_SketchClassId; }

int32_t ZnxSketchShelf::SelectedCount() const {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  // Counts every selected geometry, including ones of other classes that this shelf does not show.
  return selection ? selection->GetMultipleGeometries()->GetSize() : 0;
}

ZnUnknown *ZnxSketchShelf::DragObject() const {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  ZnGeometry *single = selection ? selection->GetSingleGeometry() : nullptr;
  // A selected geometry of another class gives no drag object, so a drag from this shelf only
  // carries a sketch.
  return single && single->GetClassId() == m_SketchClassId ? single : nullptr;
}

// The clean-up and "Instantiate" items have no action.
std::span<const ZnxObjectShelf::MenuRow> ZnxSketchShelf::Menu() const {
  static const MenuRow rows[] = {
      {0, "Configure ...", Rule::AtLeastOne}, {-1, nullptr, Rule::Separator},
      {1, "Cut", Rule::ExactlyOne},           {2, "Copy", Rule::ExactlyOne},
      {3, "Paste", Rule::Always},             {4, "Delete", Rule::ExactlyOne},
      {5, "Delete unused shaders", Rule::Always}, {-1, nullptr, Rule::Separator},
      {6, "Instantiate", Rule::ExactlyOne},
  };
  return rows;
}

void ZnxSketchShelf::OnMenuChoice(int id) {
  // The ids follow Menu's rows. Any other id, including the separators' -1, does nothing.
  switch (id) {
  case 0:
    Trigger("ConfigureGeometries");
    break;
  case 1:
    Trigger("Cut");
    break;
  case 2:
    Trigger("Copy");
    break;
  case 3:
    Trigger("Paste");
    break;
  case 4:
    Trigger("Delete");
    break;
  default:
    break;
  }
}
