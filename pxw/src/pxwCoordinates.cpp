#include "pxwCoordinates.h"

namespace {

// One row of m (column-major) applied to (nx, ny, nz, 1).
double row(const double m[16], int k, double nx, double ny, double nz) {
  return m[k] * nx + m[4 + k] * ny + m[8 + k] * nz + m[12 + k];
}

// The normalised coordinate whose factor in row k is m[index] and which makes
// that row equal d, the other two coordinates given; false when m[index] is 0.
bool solve(const double m[16], int k, int index, double d, double a, double b, double &out) {
  const double divisor = m[index];
  if (divisor == 0.0)
    return false;
  // The row without the unknown term: a and b fill the two known slots.
  double known = m[12 + k];
  int slot = 0;
  for (int column = 0; column < 3; ++column) {
    if (4 * column + k == index)
      continue;
    known += m[4 * column + k] * (slot++ == 0 ? a : b);
  }
  out = (d - known) / divisor;
  return true;
}

} // namespace

bool pxwResolveCoordinates(double *x, double *y, double *z, const double m[16],
                           const int32_t viewport[4], uint32_t mode) {
  if (!x || !y || !z || !m || !viewport)
    return false;
  const double vx = viewport[0], vy = viewport[1], vw = viewport[2], vh = viewport[3];
  // Normalising a window point divides by the viewport's size.
  const bool windowIn = mode != PXW_RESOLVE_PROJECT;
  if (windowIn && (vw == 0.0 || vh == 0.0))
    return false;
  const double nx = windowIn ? 2.0 * (*x - vx) / vw - 1.0 : 0.0;
  const double ny = windowIn ? 2.0 * (*y - vy) / vh - 1.0 : 0.0;
  const double nz = 2.0 * *z - 1.0;

  switch (mode) {
  case PXW_RESOLVE_WINDOW_DEPTH: {
    const double w = row(m, 3, nx, ny, nz);
    if (w == 0.0)
      return false;
    const double ox = row(m, 0, nx, ny, nz), oy = row(m, 1, nx, ny, nz),
                 oz = row(m, 2, nx, ny, nz);
    *x = ox / w, *y = oy / w, *z = oz / w;
    return true;
  }
  case PXW_RESOLVE_OBJECT_Z: {
    const double d = *z;
    double sz;
    if (!solve(m, 2, 10, d, nx, ny, sz))
      return false;
    const double w = row(m, 3, nx, ny, sz);
    if (w == 0.0)
      return false;
    *x = row(m, 0, nx, ny, sz) / w, *y = row(m, 1, nx, ny, sz) / w, *z = d / w;
    return true;
  }
  case PXW_RESOLVE_OBJECT_Y: {
    const double d = *y;
    double sy;
    if (!solve(m, 1, 5, d, nx, nz, sy))
      return false;
    const double w = row(m, 3, nx, sy, nz);
    if (w == 0.0)
      return false;
    *x = row(m, 0, nx, sy, nz) / w, *z = row(m, 2, nx, sy, nz) / w;
    *y = vh * (sy + 1.0) / 2.0 + vy;
    return true;
  }
  case PXW_RESOLVE_OBJECT_X: {
    const double d = *x;
    double sx;
    if (!solve(m, 0, 0, d, ny, nz, sx))
      return false;
    const double w = row(m, 3, sx, ny, nz);
    if (w == 0.0)
      return false;
    *y = row(m, 1, sx, ny, nz) / w, *z = row(m, 2, sx, ny, nz) / w;
    *x = vw * (sx + 1.0) / 2.0 + vx;
    return true;
  }
  case PXW_RESOLVE_PROJECT: {
    const double px = *x, py = *y, pz = *z;
    const double w = row(m, 3, px, py, pz);
    if (w == 0.0)
      return false;
    const double ox = row(m, 0, px, py, pz) / w, oy = row(m, 1, px, py, pz) / w,
                 oz = row(m, 2, px, py, pz) / w;
    *x = vw * (ox + 1.0) / 2.0 + vx;
    *y = vh * (oy + 1.0) / 2.0 + vy;
    *z = (oz + 1.0) / 2.0;
    return true;
  }
  case PXW_RESOLVE_SIDE_X: {
    const double d = *z;
    double sz;
    if (!solve(m, 0, 8, d, nx, ny, sz))
      return false;
    const double w = row(m, 3, nx, ny, sz);
    if (w == 0.0)
      return false;
    const double oy = row(m, 1, nx, ny, sz), oz = row(m, 2, nx, ny, sz);
    *z = d / w, *y = oy / w, *x = oz / w;
    return true;
  }
  case PXW_RESOLVE_SIDE_Y: {
    const double d = *z;
    double sz;
    if (!solve(m, 1, 9, d, nx, ny, sz))
      return false;
    const double w = row(m, 3, nx, ny, sz);
    if (w == 0.0)
      return false;
    const double ox = row(m, 0, nx, ny, sz), oz = row(m, 2, nx, ny, sz);
    *x = ox / w, *z = d / w, *y = oz / w;
    return true;
  }
  default:
    return false;
  }
}
