#pragma once

// The colour wheel's conversions between hue, saturation and brightness and
// red, green and blue. Hue is in degrees (0 to 360, -1 for a grey), the rest
// 0 to 1.
namespace znx {

struct RGB {
  double r, g, b;
};

struct HSB {
  double h, s, v;
};

// A saturation of exactly 0 is taken as 0.000001, so a hued grey keeps a
// trace of its hue; hue -1 gives the grey v.
RGB HSBToRGB(double h, double s, double v);
// A colour without saturation has hue -1.
HSB RGBToHSB(double r, double g, double b);

// A component entering the colour widgets: held to 0 to 1, NaN as 0.
double ClampUnit(double c);

// One step of a colour byte, 1/255.
inline constexpr double kByteStep = 0.00392156862745098;

} // namespace znx
