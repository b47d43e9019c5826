#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <class T> class CEBPtrArray;

// A control point is one heap block of two doubles, x then y; the
// control-point array lists its x address and then its y address. Blocks
// are made and freed only here.
namespace znx::sketch {

// A zero-filled block (nothing may draw or key undefined coordinates).
double *NewPoint();
void FreePoint(double *point);

// Appends a block as its two entries.
void AppendPoint(CEBPtrArray<double> &points, double *point);

// Frees every block from its x entry and empties the array, whose storage
// stays with the channel that owns it.
void FreeAllPoints(CEBPtrArray<double> &points);

// Entry index of the first entry that holds an address, -1 when none: one
// pass to build, constant time to ask. An open table in one block: a node
// per entry cost more than the rest of an undo step on a large sketch.
class PointIndex {
public:
  explicit PointIndex(const CEBPtrArray<double> *points);
  int32_t Find(const double *point) const;

private:
  struct Slot {
    const double *address = nullptr;
    int32_t entry = -1;
  };
  std::size_t Home(const double *point) const;

  std::vector<Slot> m_Slots;
  int m_Shift = 64;
  // A null entry cannot be told from a free slot.
  int32_t m_NullEntry = -1;
};

} // namespace znx::sketch
