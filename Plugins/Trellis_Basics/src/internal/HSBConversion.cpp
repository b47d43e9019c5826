/*
 * Converts between hue, saturation and brightness and red, green and blue by the usual sextant
 * formulas, with hue -1 marking a grey in both directions.
 */
#include "internal/HSBConversion.h"

#include <algorithm>
#include <cmath>

namespace znx {

RGB HSBToRGB(double h, double s, double v) {
  if (s == 0.0)
    s = 0.000001;
  if (h == -1.0)
    return {v, v, v};
  if (h == 360.0 || !std::isfinite(h))
    h = 0.0;
  // Degrees to sextants (1/60): 90 degrees gives 1.5, which is sextant 1 with fraction 0.5.
  h *= 0.016666666666666666;
  // A hue outside 0 to 360 has no sextant: it wraps into them.
  int i = static_cast<int>(std::trunc(h));
  const double f = h - i;
  // 450 degrees gives 7.5: i is 7 and wraps to sextant 1 with f 0.5, the same colour as 90
  // degrees.
  i = ((i % 6) + 6) % 6;
  const double p = (1.0 - s) * v;
  const double q = (1.0 - f * s) * v;
  const double t = (1.0 - (1.0 - f) * s) * v;
  switch (i) {
  case 0:
    return {v, t, p};
  case 1:
    return {q, v, p};
  case 2:
    return {p, v, t};
  case 3:
    return {p, q, v};
  case 4:
    return {t, p, v};
  default:
    return {v, p, q};
  }
}

HSB RGBToHSB(double r, double g, double b) {
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  const double v = max;
  const double s = max != 0.0 ? (max - min) / max : 0.0;
  if (s == 0.0)
    return {-1.0, s, v};
  const double d = max - min;
  double h = 0.0;
  if (r == max)
    h = (g - b) / d;
  else if (g == max)
    h = 2.0 + (b - r) / d;
  else
    h = 4.0 + (r - g) / d;
  // Sextants back to degrees. When red is highest and blue is above green, h is negative: -0.5
  // becomes -30, which wraps to 330.
  h *= 60.0;
  if (h < 0.0)
    h += 360.0;
  return {h, s, v};
}

double ClampUnit(double c) { return std::isnan(c) ? 0.0 : std::clamp(c, 0.0, 1.0); }

} // namespace znx
