/*
 * Undo state for the keyframes of one interpolator between two times. The constructor copies them,
 * and each undo or redo swaps them with the live keys in that range, so one object serves both
 * directions. The interpolator is found again by id, so a vanished one makes the state drop its
 * copies.
 */
#include "ZnKeyframeRangeState.h"

#include "ZnContext.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnTimeMgr.h"

namespace {

float FrameLength() {
  const ZnTimeMgr *time = ZnContext::GetTimeMgr();
  // Without a time manager, a frame is taken as 40 milliseconds.
  return time ? time->GetFrameToMilliSecond() : 40.0f;
}

float CurrentTime() {
  const ZnTimeMgr *time = ZnContext::GetTimeMgr();
  return time ? time->GetAbs() : 0.0f;
}

} // namespace

// Covers one frame from time, for example 1000 to 1040 with the default length.
ZnKeyframeRangeState::ZnKeyframeRangeState(ZnInterpolator *interpolator, float time)
    : ZnKeyframeRangeState(interpolator, time, time + FrameLength()) {}

ZnKeyframeRangeState::ZnKeyframeRangeState(ZnInterpolator *interpolator, float begin, float end)
    : m_InterpolatorId(interpolator ? interpolator->GetId() : m_NoObject), m_Begin(begin), m_End(end) {
  if (interpolator)
    interpolator->CopyRange(begin, end, &m_Keyframes);
}

ZnKeyframeRangeState::~ZnKeyframeRangeState() { ReleaseStored(); }

void ZnKeyframeRangeState::OnUndo() { Replace(); }

void ZnKeyframeRangeState::OnRedo() { Replace(); }

void ZnKeyframeRangeState::ReleaseStored() {
  while (!m_Keyframes.IsEmpty()) {
    ZnKeyframe *key = m_Keyframes.GetHead();
    m_Keyframes.RemoveHead();
    if (key)
      key->Release();
  }
}

void ZnKeyframeRangeState::Replace() {
  auto *interpolator =
      m_InterpolatorId == m_NoObject
          ? nullptr
          : dynamic_cast<ZnInterpolator *>(CEBFactoryObject::GetObjectA(m_InterpolatorId));
  if (!interpolator) {
    ReleaseStored();
    return;
  }
  // The live keyframes are taken out rather than cloned and deleted: the
  // same result without making and destroying every key of the range.
  CEBPtrList<ZnKeyframe> replaced;
  // The live keys leave the range first, so the stored ones are not mixed with them.
  interpolator->MoveRange(m_Begin, m_End, &replaced);
  // Takes every stored keyframe (those that do not fit are released).
  interpolator->MoveRange(&m_Keyframes);
  ReleaseStored();
  // Output is evaluated again at the current time, so it reflects the swapped keys.
  if (void *buffer = interpolator->MakeOutputData())
    interpolator->EvaluateOutput(CurrentTime(), buffer);
  // The keys just taken out become the stored set for the next swap.
  while (!replaced.IsEmpty()) {
    m_Keyframes.AddTail(replaced.GetHead());
    replaced.RemoveHead();
  }
}
