#include "internal/SketchPoint.h"

#include "CEBPtrArray.h"

namespace znx::sketch {

double *NewPoint() { return new double[2]{0.0, 0.0}; }

void FreePoint(double *point) { delete[] point; }

void AppendPoint(CEBPtrArray<double> &points, double *point) {
  points.AddLast(point);
  points.AddLast(point + 1);
}

void FreeAllPoints(CEBPtrArray<double> &points) {
  for (int32_t i = 0; i < points.GetSize(); i += 2)
    FreePoint(points.GetAt(i));
  points.RemoveAll(false);
}

PointIndex::PointIndex(const CEBPtrArray<double> *points) {
  if (!points)
    return;
  m_Index.reserve(static_cast<std::size_t>(points->GetSize()));
  for (int32_t i = 0; i < points->GetSize(); ++i)
    m_Index.try_emplace(points->GetAt(i), i);
}

int32_t PointIndex::Find(const double *point) const {
  const auto found = m_Index.find(point);
  return found == m_Index.end() ? -1 : found->second;
}

} // namespace znx::sketch
