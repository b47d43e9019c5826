#include "ExpectNearVector.h"
#include "ZnVector3d.h"
#include "ZnVector3f.h"
#include "ZnVector4d.h"

#include <gtest/gtest.h>

namespace {

const ZnVector3d P0(0.0, 0.0, 0.0), P1(1.0, 2.0, 0.5), P2(3.0, 1.0, -1.0), P3(4.0, 5.0, 2.0);
const double kZeroTcb[3] = {0.0, 0.0, 0.0};

// Kochanek-Bartels written out plainly, one component at a time, to check the
// vector forms against. The tangent leaving a key and the one arriving at it,
// from the differences before and after the key; continuity turns the other
// way in the arriving one.
double leaving(const double *tcb, double before, double after, double scale) {
  const double tension = tcb[0], continuity = tcb[1], bias = tcb[2];
  return scale * ((1 - tension) * (1 + continuity) * (1 + bias) * before +
                  (1 - tension) * (1 - continuity) * (1 - bias) * after);
}
double arriving(const double *tcb, double before, double after, double scale) {
  const double tension = tcb[0], continuity = tcb[1], bias = tcb[2];
  return scale * ((1 - tension) * (1 - continuity) * (1 + bias) * before +
                  (1 - tension) * (1 + continuity) * (1 - bias) * after);
}
double hermite(double p1, double p2, double m1, double m2, double t) {
  return (2 * t * t * t - 3 * t * t + 1) * p1 + (t * t * t - 2 * t * t + t) * m1 + (-2 * t * t * t + 3 * t * t) * p2 +
         (t * t * t - t * t) * m2;
}
// The three-point form: the arriving tangent has no point after P2 and takes
// the same two differences as the leaving one.
double threePoint(double p0, double p1, double p2, double t, const double *tcb0, const double *tcb1) {
  return hermite(p1, p2, leaving(tcb0, p1 - p0, p2 - p1, 0.5), arriving(tcb1, p1 - p0, p2 - p1, 0.5), t);
}
double fourPoint(double p0, double p1, double p2, double p3, double t, const double *tcb0, const double *tcb1,
                 double s0, double s1) {
  return hermite(p1, p2, leaving(tcb0, p1 - p0, p2 - p1, s0), arriving(tcb1, p2 - p1, p3 - p2, s1), t);
}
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

// Tension, continuity and bias other than zero at both keys of the segment.
TEST(Interpolation, KochanekBartelsAtInnerTimesWithBothTriplesSet) {
  // Worked by hand on x: keys 0, 1, 3, 7, triples (1/2, 1/2, -1/2) and
  // (-1/2, 1/2, 1/2). Three points: TS = 1/4 (3/4 + 3/4 * 2) = 9/16 and
  // TD = 3/4 (3/4 + 3/4 * 2) = 27/16; four points, scales 1/2:
  // TS = 9/16 and TD = 1/2 (9/8 * 2 + 9/8 * 4) = 27/8. At t = 1/2 the
  // segment is (P1 + P2) / 2 + (TS - TD) / 8.
  const double tcb0[3] = {0.5, 0.5, -0.5}, tcb1[3] = {-0.5, 0.5, 0.5};
  const ZnVector3d x0(0, 0, 0), x1(1, 0, 0), x2(3, 0, 0), x3(7, 0, 0);
  const struct {
    double t, three, four;
  } byHand[] = {{0.25, 21.0 / 16, 1263.0 / 1024}, {0.5, 119.0 / 64, 211.0 / 128}, {0.75, 317.0 / 128, 2293.0 / 1024}};
  for (const auto &c : byHand) {
    ZnVector3d r;
    r.KBerp(x0, x1, x2, c.t, tcb0, tcb1);
    EXPECT_DOUBLE_EQ(r.x, c.three) << "three points, t = " << c.t;
    r.KBExerp(x0, x1, x2, x3, c.t, tcb0, tcb1, 0.5, 0.5);
    EXPECT_DOUBLE_EQ(r.x, c.four) << "four points, t = " << c.t;
  }

  // Other triples and scales, every component, each vector class, against the
  // formulas written out above.
  const double a[3] = {0.25, -0.5, 0.75}, b[3] = {-0.3, 0.6, -0.4};
  const float af[3] = {0.25f, -0.5f, 0.75f}, bf[3] = {-0.3f, 0.6f, -0.4f};
  const ZnVector3f f0(0.0f, 0.0f, 0.0f), f1(1.0f, 2.0f, 0.5f), f2(3.0f, 1.0f, -1.0f), f3(4.0f, 5.0f, 2.0f);
  const ZnVector4d q0(P0.x, P0.y, P0.z, 1.0), q1(P1.x, P1.y, P1.z, -2.0), q2(P2.x, P2.y, P2.z, 4.0),
      q3(P3.x, P3.y, P3.z, 3.0);
  // Component i of any of the vectors: x, y, z, then w.
  const auto at = [](const auto &v, int i) -> double {
    if constexpr (requires { v.w; })
      if (i == 3)
        return v.w;
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
  };
  for (double t : {0.2, 0.5, 0.85}) {
    ZnVector3d three, four;
    three.KBerp(P0, P1, P2, t, a, b);
    four.KBExerp(P0, P1, P2, P3, t, a, b, 0.5, 0.25);
    ZnVector3f threeF, fourF;
    threeF.KBerp(f0, f1, f2, float(t), af, bf);
    fourF.KBExerp(f0, f1, f2, f3, float(t), af, bf, 0.5f, 0.25f);
    ZnVector4d threeQ, fourQ;
    threeQ.KBerp(q0, q1, q2, t, a, b);
    fourQ.KBExerp(q0, q1, q2, q3, t, a, b, 0.5, 0.25);
    for (int i = 0; i < 4; ++i) {
      const double expectThree = threePoint(at(q0, i), at(q1, i), at(q2, i), t, a, b);
      const double expectFour = fourPoint(at(q0, i), at(q1, i), at(q2, i), at(q3, i), t, a, b, 0.5, 0.25);
      EXPECT_NEAR(at(threeQ, i), expectThree, 1e-12) << "t = " << t << ", component " << i;
      EXPECT_NEAR(at(fourQ, i), expectFour, 1e-12) << "t = " << t << ", component " << i;
      if (i == 3)
        continue;
      EXPECT_NEAR(at(three, i), expectThree, 1e-12) << "t = " << t << ", component " << i;
      EXPECT_NEAR(at(four, i), expectFour, 1e-12) << "t = " << t << ", component " << i;
      EXPECT_NEAR(at(threeF, i), expectThree, 1e-4) << "t = " << t << ", component " << i;
      EXPECT_NEAR(at(fourF, i), expectFour, 1e-4) << "t = " << t << ", component " << i;
    }
  }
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
