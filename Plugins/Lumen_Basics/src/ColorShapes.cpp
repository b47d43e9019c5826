#include "internal/ColorShapes.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace znx {

void TraceLine(ShapeSink &sink, int x1, int y1, int x2, int y2) {
  // u runs along the major axis, v along the minor one.
  int a = std::abs(x2 - x1);
  int b = std::abs(y2 - y1);
  const bool yMajor = !(b < a);
  int u = x1, v = y1, uf = x2, vf = y2;
  if (yMajor) {
    std::swap(u, v);
    std::swap(uf, vf);
    std::swap(a, b);
  }
  if (u > uf) {
    std::swap(u, uf);
    std::swap(v, vf);
  }
  const int step = vf >= v ? 1 : -1;
  const auto plot = [&](int pu, int pv) {
    if (yMajor)
      sink.Pixel(pv, pu);
    else
      sink.Pixel(pu, pv);
  };

  plot(u, v);
  if (a == 0)
    return;
  plot(uf, vf);

  const int rounds = (a - 1) / 4;
  const int rest = (a - 1) % 4;
  const int incr2 = 4 * b - 2 * a;
  // Two pixels at each end, mirrored; each step straight or diagonal:
  // pattern 1 is two straight steps, 2 straight then diagonal, 3 diagonal
  // then straight, 4 two diagonal steps.
  const auto pattern = [&](bool first, bool second) {
    plot(u, v += first ? step : 0);
    plot(++u, v += second ? step : 0);
    plot(uf, vf -= first ? step : 0);
    plot(--uf, vf -= second ? step : 0);
  };
  // The last one to three pixels, in the pattern the final decision picks:
  // two next to the start end, then one next to the far end, each a
  // straight or a diagonal step.
  const auto finish = [&](bool first, bool second, bool far) {
    plot(++u, v += first ? step : 0);
    if (rest > 1)
      plot(++u, v += second ? step : 0);
    if (rest > 2)
      plot(--uf, vf -= far ? step : 0);
  };

  if (incr2 < 0) {
    // Slope below one half: straight steps dominate.
    const int c = 2 * b;
    const int incr1 = 2 * c;
    int d = incr1 - a;
    for (int i = 0; i < rounds; ++i) {
      ++u;
      --uf;
      if (d < 0) {
        pattern(false, false);
        d += incr1;
      } else {
        pattern(d >= c, d < c);
        d += incr2;
      }
    }
    if (rest > 0) {
      if (d < 0)
        finish(false, false, false);
      else if (d < c)
        finish(false, true, false);
      else
        finish(true, false, true);
    }
  } else {
    // Slope of one half or more: diagonal steps dominate.
    const int c = 2 * (b - a);
    const int incr1 = 2 * c;
    int d = incr1 + a;
    for (int i = 0; i < rounds; ++i) {
      ++u;
      --uf;
      if (d > 0) {
        pattern(true, true);
        d += incr1;
      } else {
        pattern(d >= c, d < c);
        d += incr2;
      }
    }
    if (rest > 0) {
      if (d > 0)
        finish(true, true, true);
      else if (d < c)
        finish(false, true, false);
      else
        // The far pixel closes the gap: a diagonal step only when the
        // remaining minor distance still asks for one.
        finish(true, false, d > c);
    }
  }
}

void TraceRectangleOutline(ShapeSink &sink, int x, int y, int w, int h) {
  int x2 = x + w - 1;
  int y2 = y + h - 1;
  if (y2 >= y) {
    sink.HSpan(x, y, x2);
    ++y;
  }
  if (x2 >= x) {
    sink.VSpan(x, y, y2);
    ++x;
  }
  if (y2 >= y) {
    sink.HSpan(x, y2, x2);
    --y2;
  }
  if (x2 >= x)
    sink.VSpan(x2, y, y2);
}

void TraceCircle(ShapeSink &sink, int x, int y, int r) {
  if (r < 0)
    return;
  if (r == 0) {
    sink.Pixel(x, y);
    return;
  }
  if (r == 1) {
    sink.Pixel(x + 1, y);
    sink.Pixel(x, y - 1);
    sink.Pixel(x - 1, y);
    sink.Pixel(x, y + 1);
    return;
  }
  for (int twice = 0; twice < 2; ++twice) {
    sink.Pixel(x, y - r);
    sink.Pixel(x - r, y);
    sink.Pixel(x + r, y);
    sink.Pixel(x, y + r);
  }
  int t = r;
  int d = 1 - r;
  int deltaSE = 5 - 2 * r;
  for (int i = 0; i < t; ++i) {
    const bool lowered = d >= 0;
    if (lowered)
      --t;
    const int a = i + 1;
    sink.Pixel(x + a, y + t);
    sink.Pixel(x - a, y + t);
    sink.Pixel(x + a, y - t);
    sink.Pixel(x - a, y - t);
    sink.Pixel(x + t, y + a);
    sink.Pixel(x - t, y + a);
    sink.Pixel(x + t, y - a);
    sink.Pixel(x - t, y - a);
    if (lowered) {
      d += deltaSE;
      deltaSE += 4;
    } else {
      d += 2 * i + 3;
      deltaSE += 2;
    }
  }
}

void TraceDisc(ShapeSink &sink, int x, int y, int r) {
  if (r < 0)
    return;
  if (r == 0) {
    sink.Pixel(x, y);
    return;
  }
  if (r == 1) {
    sink.Pixel(x, y - 1);
    sink.HSpan(x - 1, y, x + 1);
    sink.Pixel(x, y + 1);
    return;
  }
  sink.HSpan(x - r, y, x + r);
  int t = r;
  int d = 4 - r;
  int deltaE = 5;
  int deltaSE = 7 - 2 * r;
  int i = 1;
  for (; i < t; ++i) {
    sink.HSpan(x - t, y - i, x + t);
    sink.HSpan(x - t, y + i, x + t);
    if (d < 0) {
      d += deltaE;
      deltaSE += 2;
    } else {
      sink.HSpan(x - i, y - t, x + i);
      sink.HSpan(x - i, y + t, x + i);
      d += deltaSE;
      deltaSE += 4;
      --t;
    }
    deltaE += 2;
  }
  if (i == t) {
    sink.HSpan(x - i, y - i, x + i);
    sink.HSpan(x - i, y + i, x + i);
  }
}

namespace {

// The recurrence shared by both ellipses, in 64 bits: the squared radii
// times a radius leave 32 bits for radii in the low thousands.
struct EllipseWalk {
  std::int64_t d, s, e, rx2x2, ry2x2;
  int left, right, lower, upper;

  EllipseWalk(int x, int y, int rx, int ry) {
    const std::int64_t ry2 = std::int64_t(ry) * ry;
    d = ry2 * rx;
    s = 0;
    e = 2 * ry2 * rx;
    rx2x2 = 2 * std::int64_t(rx) * rx;
    ry2x2 = 2 * ry2;
    left = x - rx;
    right = x + rx;
    lower = upper = y;
  }
  void StepY() {
    --upper;
    ++lower;
    s += rx2x2;
    d -= s;
  }
  void StepX() {
    ++left;
    --right;
    e -= ry2x2;
    d += e;
  }
};

} // namespace

void TraceEllipse(ShapeSink &sink, int x, int y, int rx, int ry) {
  if (rx < 0 || ry < 0)
    return;
  if (rx == 0) {
    sink.VSpan(x, y - ry, y + ry);
    return;
  }
  if (ry == 0) {
    sink.HSpan(x - rx, y, x + rx);
    return;
  }
  sink.Pixel(x + rx, y);
  sink.Pixel(x - rx, y);
  sink.Pixel(x, y - ry);
  sink.Pixel(x, y + ry);
  EllipseWalk w(x, y, rx, ry);
  int k = rx - 1;
  while (k > 0) {
    if (w.d > 0)
      w.StepY();
    if (w.d <= 0) {
      w.StepX();
      --k;
    }
    sink.Pixel(w.left, w.lower);
    sink.Pixel(w.right, w.lower);
    sink.Pixel(w.left, w.upper);
    sink.Pixel(w.right, w.upper);
  }
}

void TraceFilledEllipse(ShapeSink &sink, int x, int y, int rx, int ry) {
  if (rx < 0 || ry < 0)
    return;
  if (rx == 0) {
    sink.VSpan(x, y - ry, y + ry);
    return;
  }
  sink.HSpan(x - rx, y, x + rx);
  if (ry == 0)
    return;
  EllipseWalk w(x, y, rx, ry);
  int k = rx;
  while (k > 0) {
    if (w.d > 0) {
      w.StepY();
      if (w.d <= 0) {
        w.StepX();
        --k;
      }
      sink.HSpan(w.left, w.lower, w.right);
      sink.HSpan(w.left, w.upper, w.right);
    } else {
      w.StepX();
      --k;
    }
  }
}

} // namespace znx
