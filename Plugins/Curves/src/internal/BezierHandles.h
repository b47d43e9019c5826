#pragma once

// The point maths of "Animate sketch": moving an anchor, turning a handle
// under the continuity, tension and bias constraints, and the three
// normalisations. Points are the sketch's own (x, y) blocks, changed in
// place. A step that would need the direction of a zero-length vector
// leaves its points as they are, so no NaN reaches the shape or its keys.
namespace znx::beziertool {

// The points round a picked anchor: the anchor, the picked segment's
// handle at it and its other anchor, and the neighbour segment's handle at
// it and its other anchor (both null without a neighbour).
struct Joint {
  double *anchor = nullptr;
  double *handle = nullptr;
  double *far = nullptr;
  double *neighbourHandle = nullptr;
  double *neighbourFar = nullptr;

  bool HasNeighbour() const { return neighbourHandle && neighbourFar; }
};

struct Constraints {
  bool continuity = false;
  bool tension = false;
  bool bias = false;
};

// The anchor goes to p, both handles at it follow.
void MoveAnchor(const Joint &joint, const double p[2]);
// The handle goes towards p under the constraints; p on the anchor itself
// changes nothing.
void MoveHandle(const Joint &joint, const double p[2], Constraints constraints);

// Makes the handles at the anchor opposite with their harmonic mean length
// (anchor picked), or the picked handle the mirror of the other one.
void NormalizeContinuity(const Joint &joint, bool anchorPicked);
// Half the distance between the anchors on either side of the picked one.
void NormalizeTension(const Joint &joint, bool anchorPicked);
// Lines the handle up with the chord: towards the far anchor without a
// neighbour, parallel to the chord between the two far anchors with one.
void NormalizeBias(const Joint &joint);

} // namespace znx::beziertool
