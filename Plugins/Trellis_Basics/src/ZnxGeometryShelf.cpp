/*
 * Fills a shelf with the geometry of one category and maps its menu and commands onto the
 * selection manager and the UI context. The constructor ties the shelf to geometry selection
 * changes through ConnectKernel, and Takes decides membership from GetCategory, which evaluates
 * the category parameter at time 0. Menu rows carry ids that OnMenuChoice turns into triggered
 * events or a cleanup. Copy and Delete act on the single selected geometry; Paste needs no
 * selection.
 */
#include "ZnxGeometryShelf.h"

#include "CEBData.h"
#include "CUIContext.h"
#include "ZnContext.h"
#include "ZnGeometry.h"
#include "ZnInterpolator.h"
#include "ZnResolver.h"
#include "ZnSelectionMgr.h"

namespace {

constexpr uint32_t kCategoryId = 1828;
const char kCommon[] = "Common";

} // namespace

ZnxGeometryShelf::ZnxGeometryShelf(QWidget *parent, const QString &name)
    : ZnxObjectShelf(parent, name, true), m_Category(name) {
  ConnectKernel<ZnGeometry>(ZnResolver::Geometry, &ZnSelectionMgr::OnGeometrySelectionChangedConnectSignal,
                            &ZnSelectionMgr::OnGeometrySelectionChangedDisconnectSignalByData);
}

ZnxGeometryShelf::~ZnxGeometryShelf() = default;

CEBString ZnxGeometryShelf::GetCategory(ZnUnknown *geometry) {
  // A null geometry gives no channel and so an empty category.
  ZnInterpolator *channel = geometry ? geometry->GetRecord().Find(kCategoryId) : nullptr;
  // A parameter of another type from a file is no category: its value is not
  // text.
  if (!channel || channel->GetOutputType() != CEBData::TypeSTRING || channel->GetOutputDim() < 1)
    return {};
  // The output buffer is made for the channel's own type and must go back through
  // DeleteOutputData; the category is taken out of it before it is released.
  void *value = channel->NewOutputData();
  if (!value)
    return {};
  channel->EvaluateOutput(0.0f, value);
  CEBString category = *static_cast<CEBString *>(value);
  channel->DeleteOutputData(value);
  return category;
}

bool ZnxGeometryShelf::Takes(ZnUnknown *object) const {
  const QString category = QString::fromLatin1(GetCategory(object).GetView());
  // The "Common" shelf takes both geometry with no category and geometry labelled "Common"; any
  // other shelf needs a non-empty, case-sensitive exact match with its name.
  if (m_Category == QLatin1String(kCommon))
    return category.isEmpty() || category == QLatin1String(kCommon);
  return !category.isEmpty() && category == m_Category;
}

int32_t ZnxGeometryShelf::SelectedCount() const {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  // Without a selection manager the count is 0.
  return selection ? selection->GetMultipleGeometries()->GetSize() : 0;
}

ZnUnknown *ZnxGeometryShelf::DragObject() const {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  return selection ? selection->GetSingleGeometry() : nullptr;
}

std::span<const ZnxObjectShelf::MenuRow> ZnxGeometryShelf::Menu() const {
  // Each row holds the id passed to OnMenuChoice, the label and the selection rule that enables
  // it; the separator row has id -1 and no label.
  static const MenuRow rows[] = {
      {0, "Configure ...", Rule::AtLeastOne}, {-1, nullptr, Rule::Separator},
      {1, "Cut", Rule::ExactlyOne},           {2, "Copy", Rule::ExactlyOne},
      {3, "Paste", Rule::Always},             {4, "Delete", Rule::ExactlyOne},
      {5, "Delete unused Geometrys", Rule::Always},
  };
  return rows;
}

void ZnxGeometryShelf::OnMenuChoice(int id) {
  switch (id) {
  case 0:
    Trigger("ConfigureGeometrys");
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
  case 5:
    // Id 5 runs the geometry cleanup here, where the other ids only trigger an event.
    CleanUp(CUIContext::CleanupGeometry(), "] Geometry(s) deleted", "Remove unused Geometrys",
            "] Geometry(s) have been deleted");
    break;
  default:
    break;
  }
}

void ZnxGeometryShelf::OnCommand(const CEBString &name) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  ZnGeometry *single = selection ? selection->GetSingleGeometry() : nullptr;
  // Names are compared without regard to case; Cut and any other name do nothing here.
  if (name.IsEqualNoCase("Copy")) {
    if (single)
      CUIContext::CopyToClipboard(single);
  } else if (name.IsEqualNoCase("Delete")) {
    if (!single)
      return;
    // A nonzero result means some selected geometry stayed because it is in use; the commit runs
    // either way, before the message.
    const uint32_t kept = CUIContext::DeleteGeometrySelection();
    CUIContext::Commit("Delete Geometry");
    if (kept != 0)
      Message("Delete Geometry", "Can't delete all selected Geometrys because some are still in use");
  } else if (name.IsEqualNoCase("Paste")) {
    CUIContext::PasteFromClipboard();
  }
}
