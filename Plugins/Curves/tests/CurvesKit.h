#pragma once

// What the plug-in's tests share: the kernel started with a GL context and
// the standard, application and sketch plug-ins loaded; sketches made
// through the repository and built to a shape; the model's invariants.

#include <cstdint>
#include <string>
#include <vector>

#include "ZnxSketch.h"
#include "ZnxSketchGeometry.h"
#include "kit/GlxContext.h"
#include "kit/KernelKit.h"

namespace curvestest {

// The context every test draws into: 64 x 64 pixels.
zntest::GlxContext &Context();

// The sketch an object is, or null (the plug-in's type information is its
// own, so the class id decides).
ZnxSketch *AsSketch(void *object);

// A new sketch from its entry's default record, one reference for the
// caller.
zntest::Held<ZnxSketch> NewSketch(const char *name = "Sketch");
// A sketch read from node text; null when the read fails.
zntest::Held<ZnxSketch> ReadSketch(const std::string &text);

// One curve of a test shape: its anchors in order, and its flags. A closed
// curve's last segment ends on its first anchor; handles are set a third of
// the way along each chord.
struct CurveSpec {
  std::vector<std::pair<double, double>> anchors;
  uint8_t flags;
  // How far the handles stand off the chord (0: straight, evenly spaced).
  double bend = 1.0;
};
// Appends the curves' points and segments to the sketch.
void Build(ZnxSketch &sketch, const std::vector<CurveSpec> &curves);

// Stores the live shape as the control-point channel's keyframe at time.
void StoreShape(ZnxSketch &sketch, float time);
// The control-point channel.
ZnInterpolator *ControlPoints(ZnxSketch &sketch);

// The three shapes of the editing tests.
CurveSpec OpenThree();   // open, 3 segments
CurveSpec ClosedFour();  // closed, 4 segments
CurveSpec ClosedOne();   // closed, 1 segment on a single point

// Empty when the model holds: curve ranges valid, consecutive and disjoint,
// joints shared within a curve, no point shared between curves, every
// segment point listed exactly once (as an x entry followed by its y entry).
std::string InvariantErrors(ZnxSketch &sketch);

// "first-last/flags" for every curve.
std::string Curves(ZnxSketch &sketch);
// The point of a segment at an index (0 start .. 3 end).
std::pair<double, double> PointOf(ZnxSketch &sketch, int32_t segment, int index);
// The entry count of the control points.
int32_t Entries(ZnxSketch &sketch);

} // namespace curvestest
