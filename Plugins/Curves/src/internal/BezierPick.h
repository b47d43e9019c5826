#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class ZnxSketch;
struct SSketchBezier;

// The selection passes that "Animate sketch" and the Bezier edit tool pick
// with: a 5 x 5 pixel pick square over the sketch in its own coordinates,
// segment outlines through a one-dimensional evaluator, and the parameter
// pass over one segment.
namespace znx::beziertool {

// What a selection name stands for in a pass over a sketch: names index a
// table built for the pass, so any segment index can be told apart.
struct PickName {
  enum Kind : int32_t { Outline = 0, Start = 1, FirstHandle = 2, SecondHandle = 3, End = 4 };
  int32_t curve;
  int32_t segment;
  int32_t kind;
};

// Sets up picking round the window point (y up) for the sketch and puts the
// OpenGL state back when it ends. A line width of 0 leaves the width alone.
class PickScope {
public:
  PickScope(ZnxSketch &sketch, double x, double y, float pointSize, float lineWidth);
  ~PickScope();
  PickScope(const PickScope &) = delete;
  PickScope &operator=(const PickScope &) = delete;

  // Runs draw in selection mode under a pushed name and gives the name of
  // each hit record in hit order. A pass whose records do not fit runs
  // again with a larger buffer, so every record is seen.
  std::vector<uint32_t> Select(const std::function<void()> &draw) const;
  // The smallest multiple of 0.002 whose point of the segment lies in the
  // pick square; -1.0 when none does.
  double Parameter(const SSketchBezier &bezier) const;
};

// The segment's outline as one line strip of 52 evaluated points.
void DrawOutline(const SSketchBezier &bezier);
// A point of the sketch as one selectable point.
void DrawPoint(const double *point);

} // namespace znx::beziertool
