// The track view's menus and key commands.

#include "internal/TrackShared.h"
#include "ZnxTrackView.h"

#include "ZnxTrackRow.h"
#include "internal/QtText.h"

#include "CEBLog.h"
#include "CEBPathConverter.h"
#include "CEBString.h"
#include "CUIContext.h"
#include "CUIDragObject.h"
#include "CUIFormAccess.h"
#include "CUIFormLoader.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnKeyframeInstance.h"
#include "ZnKeyframeRangeState.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "ZnUnknown.h"
#include "ZnUpdateLocker.h"

#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QMenu>

#include <cmath>
#include <memory>

namespace {

using znx::track::frameLength;
using znx::track::kDynamicInterpolator;
using znx::track::kInterpolationId;
using znx::track::record;
using znx::track::refreshOutput;

// The ids travel in each menu action's data and come back through RunCommand; CmdConstant,
// CmdLinear and CmdSpline must stay adjacent and in this order, because RunCommand turns them into
// interpolation types 1, 2 and 3 by their distance from CmdConstant.
enum Command {
  CmdConfigure,
  CmdSelectAll,
  CmdCreateKeys,
  CmdCut,
  CmdCopy,
  CmdPaste,
  CmdDeleteKeys,
  CmdInsertFrames,
  CmdDeleteFrames,
  CmdScaleFrames,
  CmdConstant,
  CmdLinear,
  CmdSpline
};

// Walks a local array built from the selection's objects and calls f once for each non-null
// channel of each object that derives from kDynamicInterpolator; other channels are passed over.
template <class F> void forEachChannel(F f) {
  const CEBPtrArray<ZnUnknown> objects(*ZnContext::GetSelectionMgr()->GetMultipleUnknowns());
  for (ZnUnknown *object : objects)
    for (ZnInterpolator *channel : object->GetRecord())
      if (channel && channel->IsDerivedFrom(kDynamicInterpolator))
        f(channel);
}

} // namespace

// True only when a current object is set and RowOf finds a row for it; paste and copy then work on
// that object's channels rather than on the selection.
bool ZnxTrackView::CurrentObjectShown() const { return m_pCurrent && RowOf(m_pCurrent) >= 0; }

void ZnxTrackView::PopupMenu(QPoint at) {
  // A press in the name column or left of frame 0 gives a negative time, and no menu opens.
  const int t = TimeAtX(at.x());
  if (t < 0)
    return;
  const int index = RowAtY(at.y());
  ZnxTrackRow *row = index >= 0 ? m_Shown[size_t(index)] : nullptr;
  // An empty time selection (begin equal to end) disables every range command below, including the
  // Interpolation submenu.
  const bool any = m_Begin != m_End;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("Popup"));
  const auto add = [](QMenu *into, int id, const char *text, bool enabled) {
    QAction *action = into->addAction(QString::fromLatin1(text));
    action->setData(id);
    action->setEnabled(enabled);
  };
  add(&menu, CmdConfigure, "Configure", row != nullptr);
  add(&menu, CmdSelectAll, "Select All", true);
  // On a channel row that already holds a key at the pressed time, key creation is offered but
  // disabled.
  if (row)
    add(&menu, CmdCreateKeys, "Create Key(s)", !(row->IsChannelRow() && row->HasKeyAt(t)));
  else
    add(&menu, CmdCreateKeys, "Create Keys", true);
  menu.addSeparator();
  add(&menu, CmdCut, "Cut", any);
  add(&menu, CmdCopy, "Copy", any);
  add(&menu, CmdPaste, "Paste", any);
  add(&menu, CmdDeleteKeys, row ? "Delete" : "Delete keys", any);
  menu.addSeparator();
  add(&menu, CmdInsertFrames, "Insert frames", any);
  add(&menu, CmdDeleteFrames, "Delete frames", any);
  add(&menu, CmdScaleFrames, "Scale frames", any);
  menu.addSeparator();
  QMenu *interpolation = menu.addMenu(QStringLiteral("Interpolation"));
  interpolation->setObjectName(QStringLiteral("Interpolation"));
  interpolation->setEnabled(any);
  add(interpolation, CmdConstant, "Constant", any);
  add(interpolation, CmdLinear, "Linear", any);
  add(interpolation, CmdSpline, "Spline", any);
  // The menu opens at the cursor's current position, not at the press point, and runs its own
  // event loop until it is closed.
  QAction *chosen = menu.exec(QCursor::pos());
  if (!chosen)
    return;
  // The menu's loop may have let the row go with its object.
  const bool alive = row && std::any_of(m_Rows.begin(), m_Rows.end(), [row](const auto &r) { return r.get() == row; });
  if (row && !alive)
    return;
  // The time passed on is the one taken at the press, before the menu opened.
  RunCommand(chosen->data().toInt(), row, t);
}

void ZnxTrackView::RunCommand(int id, ZnxTrackRow *row, int time) {
  // The selection is truncated toward zero for the row commands; for example, 1234.7 becomes 1234.
  const int begin = int(std::trunc(m_Begin));
  const int end = int(std::trunc(m_End));
  switch (id) {
  case CmdConfigure:
    if (row)
      row->Configure();
    break;
  case CmdSelectAll:
    SelectAll();
    break;
  case CmdCreateKeys:
    if (row) {
      // The locker is held for the row's call only and released when the branch ends.
      ZnUpdateLocker lock(0);
      row->CreateKeys(time);
    } else {
      CreateKeysE(time);
    }
    break;
  case CmdCut:
    // Copying has to come first, since DeleteKeys clears the same range from the channels.
    CopyKeys();
    DeleteKeys();
    break;
  case CmdCopy:
    CopyKeys();
    break;
  case CmdPaste:
    PasteKeys();
    break;
  case CmdDeleteKeys:
    this->DeleteKeys();
    break;
  case CmdInsertFrames:
  case CmdDeleteFrames:
    if (row) {
      ZnUpdateLocker lock(0);
      if (id == CmdInsertFrames)
        row->InsertFrames(begin, end);
      else
        row->DeleteFrames(begin, end);
    } else {
      this->InsertFrames(id == CmdInsertFrames);
    }
    break;
  case CmdScaleFrames: {
    int length = 0;
    // A cancelled or unreadable dialog leaves everything unchanged, though the view is still
    // repainted.
    if (!AskScale(&length))
      break;
    ZnUpdateLocker lock(0);
    if (row) {
      // The selected span keeps its start and gets the new length; for example, begin 1000 and
      // length 500 scale begin..end into 1000..1500.
      row->ScaleFrames(begin, end, begin, int(std::trunc(double(begin) + length)));
    } else {
      // The whole-selection path uses the untruncated float bounds and commits its own history
      // step.
      CUIContext::ScaleRange(ZnContext::GetSelectionMgr()->GetMultipleUnknowns(), m_Begin, m_End, m_Begin,
                             m_Begin + float(length));
      CUIContext::Commit(CEBString("Scale frame range"));
    }
    break;
  }
  case CmdConstant:
  case CmdLinear:
  case CmdSpline: {
    // CmdConstant gives 1, CmdLinear 2 and CmdSpline 3.
    const auto type = uintptr_t(id - CmdConstant + 1);
    if (row) {
      ZnUpdateLocker lock(0);
      row->SetInterpolation(begin, end, type);
    } else {
      SetInterpolation(type);
    }
    break;
  }
  default:
    break;
  }
  // Repaints after every command, including ones that changed nothing.
  update();
}

// As a press left of frame 0 in the ruler: every channel, the whole range,
// the time where it is.
void ZnxTrackView::SelectAll() {
  SelectAllChannels();
  SelectFrame(-1, false);
}

void ZnxTrackView::CreateKeysE(int time) {
  // Each channel's span of one frame at t is recorded before the key is added, so the history step
  // can restore it.
  const float t = float(time);
  {
    ZnUpdateLocker lock(0);
    forEachChannel([t](ZnInterpolator *channel) {
      record(channel, t, t + frameLength());
      channel->AddE(t, t);
      refreshOutput(channel);
    });
    ZnContext::GetHistory()->Commit(CEBString("Add keyframes"));
  }
}

void ZnxTrackView::InsertFrames(bool insert) {
  const float begin = m_Begin;
  const float end = m_End;
  ZnUpdateLocker lock(0);
  forEachChannel([&](ZnInterpolator *channel) {
    // Everything from begin to the last key can move, so all of it is recorded, not just the
    // selection.
    record(channel, begin, ZnInterpolator::m_ToLast);
    if (insert)
      channel->MoveRange(begin, ZnInterpolator::m_ToLast, end, true);
    else
      channel->MoveRange(end, ZnInterpolator::m_ToLast, begin, true);
    refreshOutput(channel);
  });
  ZnContext::GetHistory()->Commit(CEBString(insert ? "Insert frames" : "Delete frames"));
}

void ZnxTrackView::SetInterpolation(uintptr_t type) {
  const float begin = m_Begin;
  const float end = m_End;
  ZnUpdateLocker lock(0);
  forEachChannel([&](ZnInterpolator *channel) {
    record(channel, begin, end);
    // Starts at the first key item found from begin and stops before end, so a key exactly at end
    // keeps its interpolation.
    for (ZnKeyframeItem *item = channel->GetNextItem(begin, true); item && item->GetO()->GetFrame() < end;
         item = item->GetNextItem())
      item->GetO()->SetParameter(kInterpolationId, reinterpret_cast<void *>(type));
    refreshOutput(channel);
  });
  ZnContext::GetHistory()->Commit(CEBString("Set interpolation"));
}

// The new length of the selection in milliseconds, from the scale dialog. A
// form that cannot be read, or lacks its fields, is logged and changes
// nothing; the new length is at least one frame.
bool ZnxTrackView::AskScale(int *length) {
  // Selection length in milliseconds times the milliseconds-to-frame factor, truncated; for
  // example, 1000 ms at a factor of 0.024 gives 24 frames.
  const int frames = int(std::trunc(double(m_End - m_Begin) * double(ZnContext::GetTimeMgr()->GetMilliSecondToFrame())));
  const CEBString path = ebGetComputerPath().RelToAbs(CEBString("UI/ScaleFramesDialog.ui"));
  CUIFormLoader loader;
  // The unique_ptr deletes the loaded form on every return path, including after the dialog
  // closes.
  std::unique_ptr<QWidget> form(loader.Load(znx::toQString(path), nullptr, this));
  if (!form)
    return false;
  auto *dialog = qobject_cast<QDialog *>(form.get());
  QObject *oldFrames = CUIFormAccess::FindChild(form.get(), QStringLiteral("OldFrames"));
  QObject *newFrames = CUIFormAccess::FindChild(form.get(), QStringLiteral("NewFrames"));
  if (!dialog) {
    CEBLog::Error(CEBString("Could not find widget [QDialog] in [") + path + "]");
    return false;
  }
  if (!oldFrames || !newFrames)
    return false;
  CUIFormAccess::SetProperty(oldFrames, "text",
                             CUIFormAccess::GetProperty(oldFrames, "text").toString().arg(frames));
  CUIFormAccess::SetProperty(newFrames, "value", frames);
  if (dialog->exec() != QDialog::Accepted)
    return false;
  // A value below 1 is raised to one frame before it is turned into milliseconds.
  const int chosen = std::max(1, CUIFormAccess::GetProperty(newFrames, "value").toInt());
  *length = int(std::trunc(double(chosen) * double(frameLength())));
  return true;
}

void ZnxTrackView::CopyKeys() {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  ZnKeyframeInstance clip(m_Begin, m_End);
  CEBPtrArray<ZnInterpolator> *channels = selection->GetMultipleInterpolators();
  // A shown current object or a single selected channel puts the selected channels into one group;
  // otherwise each selected object with dynamic channels gets its own group, and objects without
  // them add none.
  if (CurrentObjectShown() || channels->GetSize() == 1) {
    for (ZnInterpolator *channel : *channels)
      clip.AddInterpolator(channel);
    clip.AddGroup();
  } else {
    for (ZnUnknown *object : *selection->GetMultipleUnknowns()) {
      bool any = false;
      for (ZnInterpolator *channel : object->GetRecord())
        if (channel && channel->IsDerivedFrom(kDynamicInterpolator)) {
          clip.AddInterpolator(channel);
          any = true;
        }
      if (any)
        clip.AddGroup();
    }
  }
  // The clipboard only receives a resource when saving succeeds, and it is stored with an empty
  // name.
  if (ZnResource *resource = ZnContext::GetResourceLoader()->SaveKeyframe(&clip, 0, 0)) {
    resource->SetName(CEBString(""));
    ZnContext::GetClipboard()->Add(resource);
  }
}

void ZnxTrackView::PasteKeys() {
  ZnResource *resource = ZnContext::GetClipboard()->GetLast();
  if (!resource)
    return;
  const uint32_t mode = CUIDragObject::GetFrameOperations() == 1 ? 3 : 1;
  // Pastes at the truncated start of the selection.
  const float time = std::trunc(m_Begin);
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  // The target is chosen in order: the current object when it is shown, then a single selected
  // channel, then all selected objects.
  if (CurrentObjectShown())
    CUIDragObject::Paste(resource, m_pCurrent, time, mode);
  else if (selection->GetMultipleInterpolators()->GetSize() == 1)
    CUIDragObject::Paste(resource, selection->GetMultipleInterpolators()->GetAt(0), time, mode);
  else
    CUIDragObject::Paste(resource, selection->GetMultipleUnknowns(), time, mode);
  update();
}

void ZnxTrackView::DeleteKeys() {
  const float begin = m_Begin;
  const float end = m_End;
  {
    ZnUpdateLocker lock(0);
    // Unlike the range commands, this works on the selected channels themselves, with no check for
    // dynamic channels.
    const CEBPtrArray<ZnInterpolator> channels(*ZnContext::GetSelectionMgr()->GetMultipleInterpolators());
    for (ZnInterpolator *channel : channels) {
      record(channel, begin, end);
      // The range is recorded before it is cleared, so the commit can undo the removal.
      channel->ClearRange(begin, end);
      refreshOutput(channel);
    }
    ZnContext::GetHistory()->Commit(CEBString("Delete keyframes"));
  }
  // Repaints only after the locker's scope has ended.
  update();
}
