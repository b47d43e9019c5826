#pragma once

#include <cstdint>

#include "ZnDynamicInterpolator.h"

template <class T> class CEBPtrArray;

// The channel that animates a sketch's shape: each keyframe holds a whole
// copy of the control-point coordinates, and every coordinate is
// interpolated linearly on its own. The output is the sketch's control-point
// array, whose entries point into the sketch's point blocks: evaluation only
// writes values into them and never shrinks the array.
class ZnxCtrlPntsInterpolator final : public ZnDynamicInterpolator {
public:
  static constexpr uint32_t m_ClassId = 0x5003;

  ZnxCtrlPntsInterpolator() = default;
  ZnxCtrlPntsInterpolator(const ZnxCtrlPntsInterpolator &) = delete;
  ZnxCtrlPntsInterpolator &operator=(const ZnxCtrlPntsInterpolator &) = delete;
  // Frees the point blocks still in the output: those that evaluation made
  // where no sketch holds the channel (a sketch frees its own first).
  ~ZnxCtrlPntsInterpolator() override;

  uint32_t GetClassId() override { return m_ClassId; }
  // An empty keyframe of this channel's input type.
  ZnKeyframe *NewKeyframe() override;
  void *EvaluateInput(float time, void *buffer) override { return EvaluateOutput(time, buffer); }
  // Writes the value at time into the output and returns the output; a
  // buffer of the caller's (other than the output) gets a copy of it and is
  // returned instead.
  void *EvaluateOutput(float time, void *buffer) override;
  // Both fill up every keyframe to the output's entry count.
  void OnAdd(ZnKeyframeItem *first, ZnKeyframeItem *last) override;
  void OnChanged(ZnKeyframeItem *item) override;

private:
  CEBPtrArray<double> *Output();
  // Appends the output's current values for the entries a keyframe lacks.
  void FillUp(CEBPtrArray<double> &keyframe, const CEBPtrArray<double> &output) const;
  void FillUpAll();
  CEBPtrArray<double> *Values(ZnKeyframe *key) const;
};
