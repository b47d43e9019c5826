#pragma once

#include <cstdint>

#include "ZnxCurveGeometry.h"

class ZnxSketch;

// The geometry of one sketch: it holds no shape of its own but works on the
// sketch that made it. Draws the outlines and fills, keeps the control
// points, and changes the topology (the editing operations record no undo
// and store no keyframe: the caller does both). An operation returns whether
// it changed the sketch.
class ZnxSketchGeometry final : public ZnxCurveGeometry {
public:
  static constexpr uint32_t m_ClassId = 0x500C;

  explicit ZnxSketchGeometry(ZnxSketch *sketch);
  ZnxSketchGeometry(const ZnxSketchGeometry &) = delete;
  ZnxSketchGeometry &operator=(const ZnxSketchGeometry &) = delete;
  ~ZnxSketchGeometry() override;

  uint32_t GetClassId() override { return m_ClassId; }
  // The sketch's channels are evaluated by the sketch.
  void OnUpdate(float, uint32_t) override {}
  // Nothing unless flags has one of 0x1, 0x2, 0x4.
  void Draw(uint32_t flags) override;

  double GetCurveLength(long curve) override;
  CEBArray<SSketchBezier> *GetBeziers() override;
  CEBArray<SSketchCurve> *GetCurves() override;
  void AddPoint(const double xy[2]) override;
  void AddPointCopy(CEBPtrArray<double> *from, long entry) override;
  void NewPoint(double **table, long i) override;
  void RemovePointAt(long entry) override;
  void RemovePoint(double **table, long i) override;
  void RemovePointIfPresent(double **table, long i) override;

  // --- Editing ------------------------------------------------------------
  // Splits segment s at t into two that share a new joint.
  bool SplitSegment(long s, double t);
  // Cuts curve c at t in segment s: a closed curve opens there, an open one
  // becomes two.
  bool BreakAtParameter(long c, long s, double t);
  // Cuts curve c at the joint of segments a and b.
  bool BreakAtPoint(long c, long a, long b);
  bool CloseCurve(long c);
  bool ReverseCurve(long c);
  // Joins an end (point 0: start, 3: end) of curve cA with one of cB.
  bool Weld(long cA, long sA, long pA, long cB, long sB, long pB);
  // Merges segments a and b at their joint, undoing a split.
  bool DeletePoint(long a, long b);
  // Drops end segment s of curve c.
  bool DeleteEndPoint(long c, long s);
  bool DeleteCurve(long c);

  ZnxSketch *GetSketch() const { return m_pSketch; }

private:
  CEBPtrArray<double> *Points() const;
  bool IsCurve(long c) const;
  bool IsSegment(long s) const;
  // False, with an error, when adding more segments would pass the limit.
  bool HasRoomFor(int32_t more) const;
  // A new point at xy, its address stored in table[i].
  void NewPointAt(double **table, long i, const double xy[2]);
  void ShiftAfterInsert(long s);
  void ShiftAfterRemove(long s);
  void RemoveSegment(long s);
  // Moves curve c's last segment to its first index, count times.
  void Rotate(long c, long count);
  // Moves curve from's segments to follow curve to's, removing from.
  void Append(long to, long from);
  // Length of one segment as GetCurveLength measures it.
  double SegmentLength(const SSketchBezier &bezier) const;
  void Fill(const SSketchCurve &curve, const float color[4]);
  void Outline(const SSketchCurve &curve, double width);

  ZnxSketch *m_pSketch;
};
