/*
 * Builds a tool bar with a copies box, an interleave box and a button, and on a click pastes the
 * clipboard's latest keyframe clip several times along the timeline. OnRead makes the widgets and
 * ties the component's life to the bar through OnDestroy. OnActivate reads both boxes, picks one
 * paste target from the selection, and keys each copy one step later than the one before.
 */
#include "ZnxCopyKeyframeTool.h"

#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

#include "CEBLog.h"
#include "CUIDragObject.h"
#include "ZnContext.h"
#include "ZnInterpolator.h"
#include "ZnKeyframeResource.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "ZnUnknown.h"
#include "internal/ToolBarParts.h"

namespace {

constexpr uint32_t kKeyframeClip = 1;
constexpr uint32_t kPasteFlags = 1;

// The selected object that owns one of the selected channels, when exactly
// one does; null otherwise.
ZnUnknown *OwnerOfSelectedChannel(ZnSelectionMgr *selection) {
  const CEBPtrArray<ZnInterpolator> &channels = *selection->GetMultipleInterpolators();
  ZnUnknown *owner = nullptr;
  int owners = 0;
  for (ZnUnknown *object : *selection->GetMultipleUnknowns()) {
    if (!object)
      continue;
    for (ZnInterpolator *channel : object->GetRecord())
      if (channel && channels.FindFirst(channel) >= 0) {
        owner = object;
        ++owners;
        break;
      }
  }
  // An object counts once however many of its channels are selected; two or more owners give null,
  // so the paste falls back to the whole selection list.
  return owners == 1 ? owner : nullptr;
}

} // namespace

bool ZnxCopyKeyframeTool::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!CUIComponent::OnRead(parser, flags))
    return false;
  QMainWindow *main = znx_toolbar::LastMainWindow();
  if (!main) {
    CEBLog::Error("[" + CEBString(GetClassNameA()) + "] no main window \"Main\" to add the tool bar to");
    return false;
  }
  QToolBar *bar = znx_toolbar::AddToolBar(main, QStringLiteral("Paste keyframes"));
  m_pCopies = znx_toolbar::AddSpinBox(bar, QStringLiteral("copies"), 1, QStringLiteral("Copies"),
                                      QStringLiteral("Here you can indicate how many times you want to paste the "
                                                     "copied key frame(s)"));
  m_pInterleave = znx_toolbar::AddSpinBox(bar, QStringLiteral("interleave"), 0, QStringLiteral("Interleave"),
                                          QStringLiteral("In this box, you can choose how many frames will be left "
                                                         "empty between each pair of copies"));
  QToolButton *button = znx_toolbar::AddButton(bar, QStringLiteral("/UI/Copy_Keyframes.xpm"),
                                               QStringLiteral("Ctrl+Shift+k"), QStringLiteral("Paste keyframes"),
                                               QStringLiteral("This icon is used to paste the copied key frames"));
  // Release runs when the bar is destroyed, so the component is freed along with the widgets its
  // slots read.
  connect(bar, &QObject::destroyed, this, &ZnxCopyKeyframeTool::OnDestroy);
  connect(button, &QToolButton::clicked, this, &ZnxCopyKeyframeTool::OnActivate);
  SetWidget(bar);
  return true;
}

void ZnxCopyKeyframeTool::OnDestroy() { Release(); }

void ZnxCopyKeyframeTool::OnActivate() {
  ZnResourceMgr *clipboard = ZnContext::GetClipboard();
  ZnResource *last = clipboard ? clipboard->GetLast() : nullptr;
  // The spin boxes are QPointers: once the bar is gone they read null and a late click does
  // nothing.
  if (!last || last->GetType() != kKeyframeClip || !m_pCopies || !m_pInterleave)
    return;
  auto *clip = dynamic_cast<ZnKeyframeResource *>(last);
  const float range = clip ? clip->GetRange() : 0.0f;
  // A clip from a hostile file would key its copies backwards or at no time.
  if (!clip || !std::isfinite(range) || range < 0.0f) {
    CEBLog::Error("[" + last->GetName() + "] a keyframe clip whose range is negative or not finite is not pasted");
    return;
  }
  ZnTimeMgr *timeMgr = ZnContext::GetTimeMgr();
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  const int copies = m_pCopies->value();
  // Each copy starts one clip range plus the interleave frames after the previous one: a range of
  // 400 with 2 empty frames at 40 per frame gives a step of 480, so three copies key at now,
  // now+480 and now+960.
  const float step = range + static_cast<float>(m_pInterleave->value()) * timeMgr->GetFrameToMilliSecond();
  float time = timeMgr->GetAbs();

  // A single selected channel wins; otherwise a single selected object, then the one object owning
  // selected channels, and last the whole selection list.
  ZnInterpolator *channel = selection->GetMultipleInterpolators()->GetSize() == 1
                                ? selection->GetMultipleInterpolators()->GetAt(0)
                                : nullptr;
  ZnUnknown *object = nullptr;
  if (!channel)
    object = selection->GetMultipleUnknowns()->GetSize() == 1 ? selection->GetMultipleUnknowns()->GetAt(0)
                                                              : OwnerOfSelectedChannel(selection);
  // A huge step can push time to infinity; the loop stops there rather than key a copy at a
  // non-finite time.
  for (int i = 0; i < copies && std::isfinite(time); ++i) {
    if (channel)
      CUIDragObject::Paste(clip, channel, time, kPasteFlags);
    else if (object)
      CUIDragObject::Paste(clip, object, time, kPasteFlags);
    else
      CUIDragObject::Paste(clip, selection->GetMultipleUnknowns(), time, kPasteFlags);
    time += step;
  }
}
