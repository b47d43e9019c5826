#pragma once

#include <cstdint>
#include <vector>

#include "CEBArray.h"
#include "SSketchBezier.h"
#include "ZnKeyframeRangeState.h"

class ZnxSketch;

// The undo record of a change to a sketch's topology or shape: the
// control-point channel's keyframes in the time range, and a copy of the
// segments (points as entry indices), curves and entry count, which no
// keyframe holds. Undo and redo swap the copy with the live sketch, then
// the keyframes.
class ZnxSketchState final : public ZnKeyframeRangeState {
public:
  // Made before the change, from the sketch as it is.
  explicit ZnxSketchState(ZnxSketch *sketch);
  ~ZnxSketchState() override;

  void OnUndo() override;
  void OnRedo() override;

private:
  void Swap();
  // The live segments with entry indices in place of addresses (-1 for a
  // point not listed).
  static void TakeSegments(ZnxSketch &sketch, CEBArray<SSketchBezier> &out);

  // A sketch whose channel holds no key keeps its shape only in the live
  // points: their values are kept too, or an undo could not give them back.
  bool m_KeepsValues = false;
  std::vector<double> m_Values;
  uint16_t m_SketchId;
  CEBArray<SSketchBezier> m_Beziers;
  CEBArray<SSketchCurve> m_Curves;
  int32_t m_EntryCount = 0;
};
