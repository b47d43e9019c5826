#pragma once

#include "ZnKeyframeRangeState.h"

#include <cstdint>

class ZnShader;

// The undo record of one channel that a configure sheet keyed: the channel's
// keys of the frame at the key time, swapped with the live ones on undo and
// redo. A channel that chooses a shader's picture names the shader: it is
// announced as reloaded after each swap, as the sheet announced the key, so
// that the shader's thumbnails follow undo and redo.
class ZnxKeyframeRangeState final : public ZnKeyframeRangeState {
public:
  ZnxKeyframeRangeState(ZnInterpolator *interpolator, float time, ZnShader *reloaded = nullptr);
  ~ZnxKeyframeRangeState() override;

  void OnUndo() override;
  void OnRedo() override;

private:
  void AnnounceReload() const;

  // Found again by id, as the channel is: the shader may have gone.
  uint16_t m_ShaderId = m_NoObject;
};
