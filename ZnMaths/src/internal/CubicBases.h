#pragma once

// The cubic interpolation bases, written once for the three vector classes.
// V is the vector class and S its scalar (double, or float for ZnVector3f).
// Every result is formed in a temporary and assigned last, so the output
// vector may also be one of the inputs.

namespace ZnCubic {

template <class V, class S> void Lerp(V &out, const V &a, const V &b, S t) {
  V r = a + (b - a) * t;
  out = r;
}

template <class V, class S> void SLerp(V &out, const V &a, const V &b, S t) {
  const S la = a.GetLength();
  const S lb = b.GetLength();
  const V da = a / la;
  const V db = b / lb;
  // The direction is not normalised again: the length is L only where
  // the two directions agree.
  const V d = da + (db - da) * t;
  const S length = la + (lb - la) * t;
  out = d * length;
}

template <class V, class S> void Herp(V &out, const V &p0, const V &p1, const V &t0, const V &t1, S t) {
  const S c = t * (t - S(1));
  const S h01 = t * (t - S(2) * c);
  const S h11 = c * t;
  const S h10 = (t - S(1)) * c;
  const S h00 = S(1) - h01;
  V r = ((p0 * h00 + p1 * h01) + t0 * h10) + t1 * h11;
  out = r;
}

// Cubic Bezier with p0 to p3 as its control points.
template <class V, class S> void Berp(V &out, const V &p0, const V &p1, const V &p2, const V &p3, S t) {
  const S u = S(1) - t;
  V r = ((p0 * (u * u * u) + p1 * (S(3) * t * u * u)) + p2 * (S(3) * t * t * u)) + p3 * (t * t * t);
  out = r;
}

template <class V, class S>
void KBerp(V &out, const V &p0, const V &p1, const V &p2, S t, const S *tcb0, const S *tcb1) {
  const V in = p1 - p0;
  const V on = p2 - p1;
  const S t0 = tcb0[0], c0 = tcb0[1], b0 = tcb0[2];
  const S t1 = tcb1[0], c1 = tcb1[1], b1 = tcb1[2];
  // No point after p2: the incoming tangent takes the same two differences.
  const V ts = (in * ((S(1) + c0) * (S(1) + b0)) + on * ((S(1) - c0) * (S(1) - b0))) * ((S(1) - t0) / S(2));
  const V td = (in * ((S(1) - c1) * (S(1) + b1)) + on * ((S(1) + c1) * (S(1) - b1))) * ((S(1) - t1) / S(2));
  Herp(out, p1, p2, ts, td, t);
}

template <class V, class S>
void KBExerp(V &out, const V &p0, const V &p1, const V &p2, const V &p3, S t, const S *tcb0, const S *tcb1,
             S s0, S s1) {
  const S t0 = tcb0[0], c0 = tcb0[1], b0 = tcb0[2];
  const S t1 = tcb1[0], c1 = tcb1[1], b1 = tcb1[2];
  const V ts = ((p1 - p0) * ((S(1) - t0) * (S(1) + c0) * (S(1) + b0)) +
                (p2 - p1) * ((S(1) - t0) * (S(1) - c0) * (S(1) - b0))) *
               s0;
  const V td = ((p2 - p1) * ((S(1) - t1) * (S(1) - c1) * (S(1) + b1)) +
                (p3 - p2) * ((S(1) - t1) * (S(1) + c1) * (S(1) - b1))) *
               s1;
  Herp(out, p1, p2, ts, td, t);
}

// The float forms of the double classes: t, the triples and the scales
// widen to double, and then exactly the double form runs.
template <class V>
void KBerpWidened(V &out, const V &p0, const V &p1, const V &p2, float t, const float *tcb0,
                  const float *tcb1) {
  const double d0[3] = {tcb0[0], tcb0[1], tcb0[2]};
  const double d1[3] = {tcb1[0], tcb1[1], tcb1[2]};
  KBerp(out, p0, p1, p2, double(t), d0, d1);
}

template <class V>
void KBExerpWidened(V &out, const V &p0, const V &p1, const V &p2, const V &p3, float t, const float *tcb0,
                    const float *tcb1, float s0, float s1) {
  const double d0[3] = {tcb0[0], tcb0[1], tcb0[2]};
  const double d1[3] = {tcb1[0], tcb1[1], tcb1[2]};
  KBExerp(out, p0, p1, p2, p3, double(t), d0, d1, double(s0), double(s1));
}

template <class V, class S> void BSerp(V &out, const V &p0, const V &p1, const V &p2, const V &p3, S t) {
  const S t2 = t * t;
  const S t3 = t2 * t;
  const S w0 = (t2 - t) * S(3) - t3 + S(1);
  const S w1 = t3 * S(3) - t2 * S(6) + S(4);
  const S w2 = (t + (t2 - t3)) * S(3) + S(1);
  const S sixth = S(1) / S(6);
  V r = (((p0 * w0 + p1 * w1) + p2 * w2) + p3 * t3) * sixth;
  out = r;
}

template <class V, class S> void CRerp(V &out, const V &p0, const V &p1, const V &p2, const V &p3, S t) {
  const S t2 = t * t;
  const S t3 = t2 * t;
  const S w0 = -t3 + S(2) * t2 - t;
  const S w1 = S(3) * t3 - S(5) * t2 + S(2);
  const S w2 = S(-3) * t3 + S(4) * t2 + t;
  const S w3 = t3 - t2;
  V r = (((p0 * w0 + p1 * w1) + p2 * w2) + p3 * w3) * S(0.5);
  out = r;
}

} // namespace ZnCubic
