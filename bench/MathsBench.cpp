// The maths that playback calls per frame and per node, and the sketch
// tools' Bezier fit of a stroke.
#include "ZnMaths.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {
// A node's transformation as the kernel forms it: translation, rotation
// (RotateYPRInverse replaces a whole matrix, so it is multiplied on), scale.
ZnMatrix NodeTransform() {
  ZnMatrix m, rotation;
  m.TranslateMatrix(ZnVector3d(10.0, -4.0, 2.5));
  m *= rotation.RotateYPRInverse(30.0, 15.0, -10.0);
  m.Scale(ZnVector3d(1.5, 0.75, 1.0));
  return m;
}

void MatrixMultiply(benchmark::State &state) {
  // Fixed operands: feeding the product back in would grow it into
  // infinities within a few thousand rounds.
  ZnMatrix a = NodeTransform();
  ZnMatrix b = !a;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    ZnMatrix c = a * b;
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(MatrixMultiply);

void MatrixInvert(benchmark::State &state) {
  const ZnMatrix a = NodeTransform();
  for (auto _ : state) {
    ZnMatrix c(a);
    benchmark::DoNotOptimize(c.Invert());
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(MatrixInvert);

void QuaternionSLerp(benchmark::State &state) {
  ZnVector4d a(0.0, 0.0, 0.0, 1.0), b(1.0, 2.0, 3.0, 0.5);
  b.Normalize();
  ZnVector4d r;
  double t = 0.0;
  for (auto _ : state) {
    r.SLerp(a, b, t);
    benchmark::DoNotOptimize(r);
    t = t < 1.0 ? t + 0.001 : 0.0;
  }
}
BENCHMARK(QuaternionSLerp);

enum class Basis { Hermite, KochanekBartels, KochanekBartelsScaled, BSpline, CatmullRom, Bezier };

void Interpolation(benchmark::State &state, Basis basis) {
  const ZnVector3d p0(0.0, 0.0, 0.0), p1(1.0, 2.0, 0.5), p2(3.0, 1.0, -1.0), p3(4.0, 5.0, 2.0);
  const double tcb[3] = {0.25, -0.5, 0.1};
  ZnVector3d r;
  double t = 0.0;
  for (auto _ : state) {
    switch (basis) {
    case Basis::Hermite:
      r.Herp(p0, p1, p2, p3, t);
      break;
    case Basis::KochanekBartels:
      r.KBerp(p0, p1, p2, t, tcb, tcb);
      break;
    case Basis::KochanekBartelsScaled:
      r.KBExerp(p0, p1, p2, p3, t, tcb, tcb, 0.5, 0.5);
      break;
    case Basis::BSpline:
      r.BSerp(p0, p1, p2, p3, t);
      break;
    case Basis::CatmullRom:
      r.CRerp(p0, p1, p2, p3, t);
      break;
    case Basis::Bezier:
      r.Berp(p0, p1, p2, p3, t);
      break;
    }
    benchmark::DoNotOptimize(r);
    t = t < 1.0 ? t + 0.001 : 0.0;
  }
}
BENCHMARK_CAPTURE(Interpolation, Herp, Basis::Hermite);
BENCHMARK_CAPTURE(Interpolation, KBerp, Basis::KochanekBartels);
BENCHMARK_CAPTURE(Interpolation, KBExerp, Basis::KochanekBartelsScaled);
BENCHMARK_CAPTURE(Interpolation, BSerp, Basis::BSpline);
BENCHMARK_CAPTURE(Interpolation, CRerp, Basis::CatmullRom);
BENCHMARK_CAPTURE(Interpolation, Berp, Basis::Bezier);

// A freehand stroke of 1,000 points: chord-length parameters, the fit of
// both coordinates and its mean squared error, as the sketch tools do it.
void BezierFit1000(benchmark::State &state) {
  const uint32_t count = 1000;
  std::vector<double> x(count), y(count), t(count);
  for (uint32_t i = 0; i < count; ++i) {
    const double a = i * 0.003;
    x[i] = 100.0 * a + 5.0 * std::sin(7.0 * a);
    y[i] = 40.0 * a * a + 3.0 * std::cos(11.0 * a);
  }
  const double *values[2] = {x.data(), y.data()};
  for (auto _ : state) {
    ApproxChordLength(x.data(), y.data(), count, 0, count - 1, t.data());
    double p0[2] = {x[0], y[0]}, p1[2], p2[2], p3[2] = {x[count - 1], y[count - 1]};
    GetBezier(2, t.data(), values, count, p0, p1, p2, p3);
    const double error = (GetBezierError(t.data(), x.data(), count, p0[0], p1[0], p2[0], p3[0]) +
                          GetBezierError(t.data(), y.data(), count, p0[1], p1[1], p2[1], p3[1])) /
                         (2.0 * count);
    benchmark::DoNotOptimize(error);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BezierFit1000);
} // namespace

// Peer rows: glm's dmat4 on the same operands, built only where glm is
// installed.
#ifdef ZN_BENCH_GLM
#include <glm/glm.hpp>

namespace {

glm::dmat4 ToGlm(const ZnMatrix &m) {
  glm::dmat4 g;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      g[c][r] = m.GetElement(r, c);
  return g;
}

void PeerGlmMultiply(benchmark::State &state) {
  const ZnMatrix node = NodeTransform();
  glm::dmat4 a = ToGlm(node), b = glm::inverse(a);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    glm::dmat4 c = a * b;
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(PeerGlmMultiply);

void PeerGlmInvert(benchmark::State &state) {
  const glm::dmat4 a = ToGlm(NodeTransform());
  for (auto _ : state) {
    glm::dmat4 c = a;
    benchmark::DoNotOptimize(c);
    c = glm::inverse(c);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(PeerGlmInvert);

} // namespace
#endif
