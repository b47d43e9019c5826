/*
 * Moves and normalises the handles round one joint of a sketch by rewriting the (x, y) blocks a
 * Joint points at. Handles turn about the anchor with Turn, from a cosine and a sine, and take
 * their lengths with ScaleTo. Unit gives no direction for a zero or non-finite length, and that
 * skips the step. The sine worked out from a cosine is never negative, so the sign of Cross picks
 * the sense of a turn.
 */
#include "internal/BezierHandles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace znx::beziertool {

namespace {

struct Vec {
  double x, y;
};

Vec VecAt(const double *p) { return {p[0], p[1]}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double Length(Vec v) { return std::hypot(v.x, v.y); }
void Put(double *p, Vec v) {
  p[0] = v.x;
  p[1] = v.y;
}

std::optional<Vec> Unit(Vec v) {
  const double length = Length(v);
  if (length == 0.0 || !std::isfinite(length))
    return std::nullopt;
  return v * (1.0 / length);
}

// The cosine of the angle between two unit vectors; rounding may put their
// dot product just past +-1.
double Cosine(Vec u, Vec v) { return std::clamp(Dot(u, v), -1.0, 1.0); }

// Turns p about a by the angle whose cosine is c and sine s.
void Turn(double *p, Vec a, double c, double s) {
  const Vec d = VecAt(p) - a;
  Put(p, a + Vec{d.x * c - d.y * s, d.x * s + d.y * c});
}
void TurnBy(double *p, Vec a, double angle) { Turn(p, a, std::cos(angle), std::sin(angle)); }

// Scales p about a so that it lies at length from a.
void ScaleTo(double *p, Vec a, double length) {
  const Vec d = VecAt(p) - a;
  const double now = Length(d);
  if (now == 0.0)
    return;
  Put(p, a + d * (length / now));
}

} // namespace

void MoveAnchor(const Joint &joint, const double p[2]) {
  // The offset is taken before the anchor moves, so both handles keep their place relative to it.
  const Vec d = Vec{p[0], p[1]} - VecAt(joint.anchor);
  Put(joint.handle, VecAt(joint.handle) + d);
  Put(joint.anchor, {p[0], p[1]});
  if (joint.neighbourHandle)
    Put(joint.neighbourHandle, VecAt(joint.neighbourHandle) + d);
}

void MoveHandle(const Joint &joint, const double p[2], Constraints constraints) {
  const Vec a = VecAt(joint.anchor);
  if (p[0] == a.x && p[1] == a.y)
    return;
  const Vec h0 = VecAt(joint.handle);
  const double oldLength = Length(h0 - a);
  Put(joint.handle, {p[0], p[1]});
  const bool neighbour = joint.HasNeighbour();

  // Tension keeps the old length and takes only p's direction: anchor (0, 0), handle (2, 0) and p
  // (3, 4) give (1.2, 1.6).
  if (constraints.tension)
    ScaleTo(joint.handle, a, oldLength);

  if (constraints.bias) {
    // Without continuity, bias turns both handles by the angle between the old and the new
    // handle's directions to the neighbour handle.
    if (!constraints.continuity && neighbour) {
      const Vec n = VecAt(joint.neighbourHandle);
      const auto u = Unit(n - h0), v = Unit(n - VecAt(joint.handle));
      if (u && v) {
        const double c = Cosine(*u, *v), s = std::sqrt(1.0 - c * c);
        const double sign = Cross(*u, *v) > 0.0 ? -1.0 : 1.0;
        Turn(joint.neighbourHandle, a, c, sign * s);
        Turn(joint.handle, a, c, sign * s);
      }
    } else if (oldLength != 0.0) {
      Put(joint.handle, a + (h0 - a) * (Length(VecAt(joint.handle) - a) / oldLength));
    }
  }

  // Continuity passes the change on to the neighbour. Without tension the neighbour's length
  // scales by the handle's ratio, so 3 becomes 6 as the handle goes from 2 to 4. Without bias the
  // neighbour turns by the handle's signed turn.
  if (constraints.continuity && neighbour && oldLength != 0.0) {
    const Vec h = VecAt(joint.handle);
    if (!constraints.tension) {
      const Vec n = VecAt(joint.neighbourHandle);
      Put(joint.neighbourHandle, a + (n - a) * (Length(h - a) / oldLength));
    }
    if (!constraints.bias) {
      const auto u = Unit(h0 - a), v = Unit(h - a);
      if (u && v) {
        const double c = Cosine(*u, *v), s = std::sqrt(1.0 - c * c);
        Turn(joint.neighbourHandle, a, c, Cross(*u, *v) < 0.0 ? -s : s);
      }
    }
  }
}

void NormalizeContinuity(const Joint &joint, bool anchorPicked) {
  if (!joint.HasNeighbour())
    return;
  const Vec a = VecAt(joint.anchor);
  const auto h = Unit(VecAt(joint.handle) - a), n = Unit(VecAt(joint.neighbourHandle) - a);
  if (!h || !n)
    return;
  const double alpha = std::acos(Cosine(*h, *n));
  const bool counterClockwise = Cross(*h, *n) > 0.0;
  if (anchorPicked) {
    // Each handle turns half the gap to pi, in opposite senses, and both then take the harmonic
    // mean length: lengths 1 and 3 give 1.5.
    const double phi = (std::numbers::pi - alpha) * 0.5;
    TurnBy(joint.handle, a, counterClockwise ? -phi : phi);
    TurnBy(joint.neighbourHandle, a, counterClockwise ? phi : -phi);
    const double lh = Length(VecAt(joint.handle) - a), ln = Length(VecAt(joint.neighbourHandle) - a);
    if (1.0 / lh != 1.0 / ln) {
      const double mean = 2.0 / (1.0 / lh + 1.0 / ln);
      ScaleTo(joint.handle, a, mean);
      ScaleTo(joint.neighbourHandle, a, mean);
    }
    return;
  }
  // Only the picked handle moves: it turns the whole gap away from the neighbour and takes the
  // neighbour's length.
  const double phi = std::numbers::pi - alpha;
  TurnBy(joint.handle, a, Cross(*h, *n) < 0.0 ? phi : -phi);
  ScaleTo(joint.handle, a, Length(VecAt(joint.neighbourHandle) - a));
}

void NormalizeTension(const Joint &joint, bool anchorPicked) {
  const Vec a = VecAt(joint.anchor);
  const bool neighbour = joint.HasNeighbour();
  // Far anchors at (0, 0) and (10, 0) give 5. Without a neighbour the distance from the anchor to
  // its far anchor is halved instead.
  const double length = Length(neighbour ? VecAt(joint.neighbourFar) - VecAt(joint.far) : a - VecAt(joint.far)) / 2.0;
  if (neighbour && anchorPicked)
    ScaleTo(joint.neighbourHandle, a, length);
  ScaleTo(joint.handle, a, length);
}

void NormalizeBias(const Joint &joint) {
  const Vec a = VecAt(joint.anchor);
  if (!joint.HasNeighbour()) {
    // Turning by the angle from h to f points the handle at the far anchor and keeps its length.
    const auto f = Unit(a - VecAt(joint.far)), h = Unit(a - VecAt(joint.handle));
    if (!f || !h)
      return;
    const double c = Cosine(*h, *f), s = std::sqrt(1.0 - c * c);
    Turn(joint.handle, a, c, Cross(*h, *f) >= 0.0 ? s : -s);
    return;
  }
  const auto g = Unit(VecAt(joint.neighbourFar) - VecAt(joint.far)),
             n = Unit(VecAt(joint.neighbourHandle) - VecAt(joint.handle));
  if (!g || !n)
    return;
  // One rotation of both handles turns the line between them onto the chord's direction.
  const double c = Cosine(*n, *g), s = std::sqrt(1.0 - c * c);
  const double sine = Cross(*n, *g) >= 0.0 ? s : -s;
  Turn(joint.neighbourHandle, a, c, sine);
  Turn(joint.handle, a, c, sine);
}

} // namespace znx::beziertool
