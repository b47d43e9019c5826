/*
 * Extends the base keyframe-range undo record with an optional shader that is announced as
 * reloaded after the base swap, on undo and on redo alike.
 */
#include "ZnxKeyframeRangeState.h"

#include "ZnShader.h"

ZnxKeyframeRangeState::ZnxKeyframeRangeState(ZnInterpolator *interpolator, float time, ZnShader *reloaded)
    : ZnKeyframeRangeState(interpolator, time), m_ShaderId(reloaded ? reloaded->GetId() : m_NoObject) {}

ZnxKeyframeRangeState::~ZnxKeyframeRangeState() = default;

void ZnxKeyframeRangeState::OnUndo() {
  ZnKeyframeRangeState::OnUndo();
  AnnounceReload();
}

void ZnxKeyframeRangeState::OnRedo() {
  ZnKeyframeRangeState::OnRedo();
  AnnounceReload();
}

void ZnxKeyframeRangeState::AnnounceReload() const {
  if (m_ShaderId == m_NoObject)
    return;
  // An id taken by an object of another class names no shader any more.
  if (auto *shader = dynamic_cast<ZnShader *>(CEBFactoryObject::GetObjectA(m_ShaderId)))
    ZnShader::OnReloadEmitSignal(shader);
}
