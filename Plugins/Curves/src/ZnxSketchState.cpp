/*
 * Records a sketch's segments, curves and control-point entry count for undo, on top of the
 * keyframe range state of its control-point channel. The constructor copies the sketch as it is.
 * Each Swap puts the copy into the live sketch and keeps what was live as the new copy, so undo
 * and redo exchange the two states. Segments are saved with entry indices instead of point
 * addresses, because Swap frees and appends points.
 */
#include "ZnxSketchState.h"

#include <algorithm>
#include <cfloat>

#include "CEBFactoryObject.h"
#include "CEBPtrArray.h"
#include "ZnInterpolator.h"
#include "ZnContext.h"
#include "ZnRecord.h"
#include "ZnTimeMgr.h"
#include "ZnxSketch.h"
#include "internal/SketchPoint.h"

namespace {

ZnInterpolator *ControlPoints(ZnxSketch *sketch) {
  return sketch ? sketch->GetRecord().Find(ZnxSketch::m_ControlPointsId) : nullptr;
}

float RangeMin() {
  const ZnTimeMgr *time = ZnContext::GetTimeMgr();
  return time ? time->GetRangeMin() : 0.0f;
}

float RangeMax() {
  const ZnTimeMgr *time = ZnContext::GetTimeMgr();
  return time ? time->GetRangeMax() : 0.0f;
}

// An index stored in a saved segment's pointer field.
double *AsSlot(int32_t index) { return reinterpret_cast<double *>(static_cast<intptr_t>(index)); }
// Inverse of AsSlot: an index of -1 for an unlisted point goes through the pointer field and comes
// back as -1, which Swap turns into a null point.
int32_t AsIndex(const double *slot) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(slot)); }

std::vector<double> Values(const CEBPtrArray<double> &points) {
  std::vector<double> values(static_cast<std::size_t>(points.GetSize()));
  for (int32_t i = 0; i < points.GetSize(); ++i)
    values[static_cast<std::size_t>(i)] = *points.GetAt(i);
  return values;
}

} // namespace

ZnxSketchState::ZnxSketchState(ZnxSketch *sketch)
    : ZnKeyframeRangeState(ControlPoints(sketch), RangeMin(), RangeMax()),
      m_SketchId(sketch ? sketch->GetId() : m_NoObject), m_Beziers(sketch ? sketch->m_Beziers.GetGrowth() : 64),
      m_Curves(sketch ? sketch->m_Curves.GetGrowth() : 64) {
  if (!sketch)
    return;
  TakeSegments(*sketch, m_Beziers);
  m_Curves = sketch->m_Curves;
  m_EntryCount = sketch->GetControlPoints() ? sketch->GetControlPoints()->GetSize() : 0;
  ZnInterpolator *channel = ControlPoints(sketch);
  // GetNextItem from -FLT_MAX finding nothing means the channel holds no key at all, so the point
  // values themselves are saved.
  if (channel && sketch->GetControlPoints() && !channel->GetNextItem(-FLT_MAX, true)) {
    m_KeepsValues = true;
    m_Values = Values(*sketch->GetControlPoints());
  }
}

ZnxSketchState::~ZnxSketchState() = default;

// The index of the current control points is built once and every segment point is looked up in
// it; out is emptied and sized to the live segment count first.
void ZnxSketchState::TakeSegments(ZnxSketch &sketch, CEBArray<SSketchBezier> &out) {
  const znx::sketch::PointIndex index(sketch.GetControlPoints());
  out.SetGrowth(sketch.m_Beziers.GetGrowth());
  out.RemoveAll(false);
  out.AddExtra(sketch.m_Beziers.GetSize());
  for (const SSketchBezier &live : sketch.m_Beziers) {
    SSketchBezier saved = live;
    for (double *&point : saved.points)
      point = AsSlot(index.Find(point));
    out.AddLast(&saved);
  }
}

void ZnxSketchState::Swap() {
  // The id may belong to another object by now.
  auto *sketch = dynamic_cast<ZnxSketch *>(CEBFactoryObject::GetObjectA(m_SketchId));
  CEBPtrArray<double> *points = sketch ? sketch->GetControlPoints() : nullptr;
  if (!points)
    return;
  // The live state is taken before anything changes, so that at the end it becomes the copy the
  // next Swap restores.
  CEBArray<SSketchBezier> liveBeziers(m_Beziers.GetGrowth());
  TakeSegments(*sketch, liveBeziers);
  CEBArray<SSketchCurve> liveCurves = sketch->m_Curves;
  const int32_t liveCount = points->GetSize();
  std::vector<double> liveValues;
  if (m_KeepsValues)
    liveValues = Values(*points);

  // Entries are added or removed until the count matches the copy. Removal drops two entries per
  // step and frees what the entry two from the end holds: a saved count of 10 with 14 live frees
  // entry 12, then entry 10.
  while (points->GetSize() < m_EntryCount)
    znx::sketch::AppendPoint(*points, znx::sketch::NewPoint());
  while (points->GetSize() > m_EntryCount && points->GetSize() >= 2) {
    znx::sketch::FreePoint(points->GetAt(points->GetSize() - 2));
    points->RemoveLast();
    points->RemoveLast();
  }
  sketch->m_Beziers.SetGrowth(m_Beziers.GetGrowth());
  sketch->m_Beziers.RemoveAll(false);
  sketch->m_Beziers.AddExtra(m_Beziers.GetSize());
  for (const SSketchBezier &saved : m_Beziers) {
    SSketchBezier live = saved;
    for (double *&point : live.points) {
      const int32_t index = AsIndex(point);
      // An index outside the resized array, including -1, becomes a null point.
      point = index >= 0 && index < points->GetSize() ? points->GetAt(index) : nullptr;
    }
    sketch->m_Beziers.AddLast(&live);
  }
  sketch->m_Curves = m_Curves;
  if (m_KeepsValues) {
    // Only as many values as both the copy and the live array hold are written back.
    const auto count = std::min(m_Values.size(), static_cast<std::size_t>(points->GetSize()));
    for (std::size_t i = 0; i < count; ++i)
      *points->GetAt(static_cast<int32_t>(i)) = m_Values[i];
    m_Values = std::move(liveValues);
  }

  m_Beziers = liveBeziers;
  m_Curves = liveCurves;
  m_EntryCount = liveCount;
}

// For undo and redo alike, the copy is swapped before the base class restores the keyframes.
void ZnxSketchState::OnUndo() {
  Swap();
  ZnKeyframeRangeState::OnUndo();
}

void ZnxSketchState::OnRedo() {
  Swap();
  ZnKeyframeRangeState::OnRedo();
}
