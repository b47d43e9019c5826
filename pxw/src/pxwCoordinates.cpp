#include "pxwCoordinates.h"

#include <array>

namespace {

using Vec = std::array<double, 3>; // a point in normalised coordinates; w is 1

// One row of m (column-major) applied to (n, 1).
double row(const double m[16], int k, const Vec &n) {
  return m[k] * n[0] + m[4 + k] * n[1] + m[8 + k] * n[2] + m[12 + k];
}

// Sets n[axis] so that row k of m gives d; false when that coordinate has no
// factor in the row.
bool solve(const double m[16], int k, int axis, double d, Vec &n) {
  const double factor = m[4 * axis + k];
  if (factor == 0.0)
    return false;
  n[axis] = 0.0;
  n[axis] = (d - row(m, k, n)) / factor;
  return true;
}

} // namespace

bool pxwResolveCoordinates(double *x, double *y, double *z, const double m[16],
                           const int32_t viewport[4], uint32_t mode) {
  if (!x || !y || !z || !m || !viewport)
    return false;
  const double vx = viewport[0], vy = viewport[1], vw = viewport[2], vh = viewport[3];

  if (mode == PXW_RESOLVE_PROJECT) {
    const Vec p{*x, *y, *z};
    const double w = row(m, 3, p);
    if (w == 0.0)
      return false;
    *x = vw * (row(m, 0, p) / w + 1.0) / 2.0 + vx;
    *y = vh * (row(m, 1, p) / w + 1.0) / 2.0 + vy;
    *z = (row(m, 2, p) / w + 1.0) / 2.0;
    return true;
  }

  // Every other mode starts from a window point, whose normalising divides
  // by the viewport's size. The plane modes then fix one row of m to the
  // wanted object value d by solving for one normalised coordinate.
  int fixedRow = -1, axis = -1;
  double d = 0.0;
  switch (mode) {
  case PXW_RESOLVE_WINDOW_DEPTH:
    break;
  case PXW_RESOLVE_OBJECT_Z:
    fixedRow = 2, axis = 2, d = *z;
    break;
  case PXW_RESOLVE_OBJECT_Y:
    fixedRow = 1, axis = 1, d = *y;
    break;
  case PXW_RESOLVE_OBJECT_X:
    fixedRow = 0, axis = 0, d = *x;
    break;
  case PXW_RESOLVE_SIDE_X:
    fixedRow = 0, axis = 2, d = *z;
    break;
  case PXW_RESOLVE_SIDE_Y:
    fixedRow = 1, axis = 2, d = *z;
    break;
  default:
    return false;
  }
  if (vw == 0.0 || vh == 0.0)
    return false;
  Vec n{2.0 * (*x - vx) / vw - 1.0, 2.0 * (*y - vy) / vh - 1.0, 2.0 * *z - 1.0};
  if (axis >= 0 && !solve(m, fixedRow, axis, d, n))
    return false;
  const double w = row(m, 3, n);
  if (w == 0.0)
    return false;
  const Vec o{row(m, 0, n) / w, row(m, 1, n) / w, row(m, 2, n) / w};

  switch (mode) {
  // The fixed value comes back in z, and the third row takes the fixed
  // row's own place.
  case PXW_RESOLVE_OBJECT_Z:
    *x = o[0], *y = o[1], *z = d / w;
    break;
  case PXW_RESOLVE_SIDE_X:
    *x = o[2], *y = o[1], *z = d / w;
    break;
  case PXW_RESOLVE_SIDE_Y:
    *x = o[0], *y = o[2], *z = d / w;
    break;
  // The fixed coordinate comes back as the window coordinate of the solution.
  case PXW_RESOLVE_OBJECT_Y:
    *x = o[0], *y = vh * (n[1] + 1.0) / 2.0 + vy, *z = o[2];
    break;
  case PXW_RESOLVE_OBJECT_X:
    *x = vw * (n[0] + 1.0) / 2.0 + vx, *y = o[1], *z = o[2];
    break;
  default: // PXW_RESOLVE_WINDOW_DEPTH
    *x = o[0], *y = o[1], *z = o[2];
    break;
  }
  return true;
}
