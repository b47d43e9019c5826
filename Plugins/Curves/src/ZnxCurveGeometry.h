#pragma once

#include <cstdint>

#include "CEBArray.h"
#include "CEBPtrArray.h"
#include "SSketchBezier.h"
#include "ZnGeometry.h"

// What the tools ask of any curve geometry: the segments and curves, the
// length of a curve, and the adding and removing of control points.
class ZnxCurveGeometry : public ZnGeometry {
public:
  static constexpr uint32_t m_ClassId = 0x5016;

  uint32_t GetClassId() override { return m_ClassId; }

  virtual double GetCurveLength(long curve) = 0;
  virtual CEBArray<SSketchBezier> *GetBeziers() = 0;
  virtual CEBArray<SSketchCurve> *GetCurves() = 0;
  // A new point at xy, appended to the control points.
  virtual void AddPoint(const double xy[2]) = 0;
  // A new point with the values at from[entry] and from[entry + 1].
  virtual void AddPointCopy(CEBPtrArray<double> *from, long entry) = 0;
  // A new point (at the origin), appended, its address stored in table[i].
  virtual void NewPoint(double **table, long i) = 0;
  // Frees the point whose x entry is at entry and removes its two entries.
  virtual void RemovePointAt(long entry) = 0;
  // Frees the point table[i], which must be listed.
  virtual void RemovePoint(double **table, long i) = 0;
  // As RemovePoint, nothing when table[i] is not listed (any more).
  virtual void RemovePointIfPresent(double **table, long i) = 0;
};
