/*
 * Makes and frees the two-double control-point blocks. It also finds a block's entry index by its
 * address, through an open-addressed hash table built once over the array.
 */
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
  // Only the even entries, the x addresses, are freed; the odd entries point into the same blocks.
  for (int32_t i = 0; i < points.GetSize(); i += 2)
    FreePoint(points.GetAt(i));
  points.RemoveAll(false);
}

PointIndex::PointIndex(const CEBPtrArray<double> *points) {
  if (!points || points->GetSize() == 0)
    return;
  // At most half full.
  std::size_t capacity = 2;
  m_Shift = 63;
  // Capacity is the least power of two that is at least twice the entry count, and m_Shift keeps
  // that many top bits of the hash: 5 entries give 16 slots and a shift of 60.
  while (capacity < 2 * static_cast<std::size_t>(points->GetSize())) {
    capacity *= 2;
    --m_Shift;
  }
  m_Slots.resize(capacity);
  for (int32_t i = 0; i < points->GetSize(); ++i) {
    const double *address = points->GetAt(i);
    if (!address) {
      if (m_NullEntry < 0)
        m_NullEntry = i;
      continue;
    }
    std::size_t at = Home(address);
    // The table uses linear probing; a repeated address keeps its first entry.
    while (m_Slots[at].address && m_Slots[at].address != address)
      at = (at + 1) & (capacity - 1);
    if (!m_Slots[at].address)
      m_Slots[at] = {address, i};
  }
}

std::size_t PointIndex::Home(const double *point) const {
  // Fibonacci hashing of the address; blocks are at least 8 bytes apart.
  return static_cast<std::size_t>(((reinterpret_cast<std::uint64_t>(point) >> 3) * 0x9E3779B97F4A7C15ull) >> m_Shift);
}

int32_t PointIndex::Find(const double *point) const {
  if (!point)
    return m_NullEntry;
  if (m_Slots.empty())
    return -1;
  // The table is at most half full, so every probe ends at a free slot.
  for (std::size_t at = Home(point);; at = (at + 1) & (m_Slots.size() - 1)) {
    if (!m_Slots[at].address)
      return -1;
    if (m_Slots[at].address == point)
      return m_Slots[at].entry;
  }
}

} // namespace znx::sketch
