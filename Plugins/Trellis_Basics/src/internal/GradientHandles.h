#pragma once

#include <QPalette>
#include <QPixmap>

#include <array>

namespace znx {

// The gradient edit's six 9 x 9 handles, drawn in the widget palette's
// light, button and shadow colours.
struct GradientHandles {
  enum Kind { LeftSwatch, RightSwatch, Marker };
  // [kind][selected]
  std::array<std::array<QPixmap, 2>, 3> pixmaps;

  static GradientHandles Make(const QPalette &palette);
};

} // namespace znx
