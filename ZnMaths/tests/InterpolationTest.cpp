#include "ExpectNearVector.h"
#include "ZnVector3d.h"
#include "ZnVector3f.h"
#include "ZnVector4d.h"

#include <gtest/gtest.h>

namespace {

const ZnVector3d P0(0.0, 0.0, 0.0), P1(1.0, 2.0, 0.5), P2(3.0, 1.0, -1.0), P3(4.0, 5.0, 2.0);
const double kZeroTcb[3] = {0.0, 0.0, 0.0};
} // namespace

TEST(Interpolation, HermiteEndsAndMiddle) {
  const ZnVector3d t0(5.0, -7.0, 2.0), t1(-3.0, 9.0, 4.0);
  ZnVector3d r;
  r.Herp(P1, P2, t0, t1, 0.0);
  EXPECT_EQ(r, P1);
  r.Herp(P1, P2, t0, t1, 1.0);
  EXPECT_EQ(r, P2);
  r.Herp(P1, P2, t0, t1, 0.5);
  ExpectNear(r, (P1 + P2) * 0.5 + (t0 - t1) / 8.0);
}

TEST(Interpolation, KochanekBartels) {
  // Zero triples: the segment from P1 leaves along (P2 - P0) / 2.
  ZnVector3d kb, hermite;
  kb.KBerp(P0, P1, P2, 0.3, kZeroTcb, kZeroTcb);
  hermite.Herp(P1, P2, (P2 - P0) * 0.5, (P2 - P0) * 0.5, 0.3);
  ExpectNear(kb, hermite);

  // Four points, zero triples and scales 1/2: Catmull-Rom.
  for (double t : {0.0, 0.25, 0.5, 0.9, 1.0}) {
    ZnVector3d ex, cr;
    ex.KBExerp(P0, P1, P2, P3, t, kZeroTcb, kZeroTcb, 0.5, 0.5);
    cr.CRerp(P0, P1, P2, P3, t);
    ExpectNear(ex, cr);
  }

  // Tension 1 flattens both tangents to 0.
  const double tense[3] = {1.0, 0.0, 0.0};
  ZnVector3d flat;
  flat.KBExerp(P0, P1, P2, P3, 0.4, tense, tense, 0.5, 0.5);
  hermite.Herp(P1, P2, ZnVector3d(), ZnVector3d(), 0.4);
  ExpectNear(flat, hermite);

  // Continuity and bias weigh the two differences: (T, C, B) = (0, 1, 1)
  // gives an outgoing tangent of 2 (P1 - P0) in the three-point form.
  const double tcb[3] = {0.0, 1.0, 1.0};
  kb.KBerp(P0, P1, P2, 0.6, tcb, kZeroTcb);
  hermite.Herp(P1, P2, (P1 - P0) * 2.0, (P2 - P0) * 0.5, 0.6);
  ExpectNear(kb, hermite);
}

TEST(Interpolation, BSplineAndCatmullRomEnds) {
  ZnVector3d r;
  r.BSerp(P0, P1, P2, P3, 0.0);
  ExpectNear(r, (P0 + P1 * 4.0 + P2) / 6.0);
  r.BSerp(P0, P1, P2, P3, 1.0);
  ExpectNear(r, (P1 + P2 * 4.0 + P3) / 6.0);
  // The weights sum to 1 at every t: equal control points reproduce themselves.
  const ZnVector3d same(2.0, -3.0, 7.0);
  for (double t : {-0.5, 0.0, 0.3, 0.77, 1.0, 1.5}) {
    r.BSerp(same, same, same, same, t);
    ExpectNear(r, same);
  }

  r.CRerp(P0, P1, P2, P3, 0.0);
  ExpectNear(r, P1);
  r.CRerp(P0, P1, P2, P3, 1.0);
  ExpectNear(r, P2);

  // The open basis is a cubic Bezier: through its end points.
  r.Berp(P0, P1, P2, P3, 1.0);
  ExpectNear(r, P3);
}

TEST(Interpolation, LinearAndLengthDirection) {
  ZnVector3d r;
  r.Lerp(P1, P2, 2.0);
  ExpectNear(r, P2 * 2.0 - P1);
  r.SLerp(ZnVector3d(2.0, 0.0, 0.0), ZnVector3d(0.0, 4.0, 0.0), 0.5);
  ExpectNear(r, ZnVector3d(1.5, 1.5, 0.0));
  r.SLerp(ZnVector3d(2.0, 0.0, 0.0), ZnVector3d(0.0, 4.0, 0.0), 1.0);
  ExpectNear(r, ZnVector3d(0.0, 4.0, 0.0));
}

TEST(Interpolation, ResultMayBeAnInput) {
  ZnVector3d a = P1, b = P1;
  a.CRerp(P0, a, P2, P3, 0.35);
  b.CRerp(P0, P1, P2, P3, 0.35);
  EXPECT_EQ(a, b);
  ZnVector3d c = P0;
  c.KBerp(c, P1, P2, 0.35, kZeroTcb, kZeroTcb);
  ZnVector3d d;
  d.KBerp(P0, P1, P2, 0.35, kZeroTcb, kZeroTcb);
  EXPECT_EQ(c, d);
}

TEST(Interpolation, FloatFormsAndOtherClasses) {
  // Float parameters widen to double and give exactly the double result.
  const float tcbf[3] = {0.25f, -0.5f, 0.75f};
  const double tcbd[3] = {0.25, -0.5, 0.75};
  ZnVector3d fromFloat, fromDouble;
  fromFloat.KBExerp(P0, P1, P2, P3, 0.375f, tcbf, tcbf, 0.5f, 0.25f);
  fromDouble.KBExerp(P0, P1, P2, P3, 0.375, tcbd, tcbd, 0.5, 0.25);
  EXPECT_EQ(fromFloat, fromDouble);
  fromFloat.KBerp(P0, P1, P2, 0.375f, tcbf, tcbf);
  fromDouble.KBerp(P0, P1, P2, 0.375, tcbd, tcbd);
  EXPECT_EQ(fromFloat, fromDouble);

  // The four-component class runs the same bases over w as well.
  const ZnVector4d q0(0.0, 0.0, 0.0, 1.0), q1(1.0, 0.0, 0.0, 2.0), q2(2.0, 1.0, 0.0, 3.0),
      q3(3.0, 1.0, 1.0, 4.0);
  ZnVector4d w;
  w.CRerp(q0, q1, q2, q3, 1.0);
  EXPECT_EQ(w, q2);
  w.BSerp(q0, q1, q2, q3, 0.0);
  EXPECT_NEAR(w.w, 2.0, 1e-15);

  // The float class computes in float with the same formulas.
  const ZnVector3f f0(0.0f, 0.0f, 0.0f), f1(1.0f, 2.0f, 0.5f), f2(3.0f, 1.0f, -1.0f), f3(4.0f, 5.0f, 2.0f);
  ZnVector3f f;
  f.CRerp(f0, f1, f2, f3, 0.0f);
  EXPECT_EQ(f, f1);
  f.Herp(f1, f2, f3, f0, 1.0f);
  EXPECT_EQ(f, f2);
  f.BSerp(f0, f1, f2, f3, 0.5f);
  ZnVector3d g;
  g.BSerp(P0, P1, P2, P3, 0.5);
  EXPECT_NEAR(f.x, g.x, 1e-6);
  EXPECT_NEAR(f.y, g.y, 1e-6);
}
