#pragma once

#include "pxwWinTypes.h"

#include <string>
#include <vector>

namespace pxw {

// A font file chosen for a logical font, with the slant and emboldening that
// fontconfig asks for when the family has no such face of its own.
struct FontFile {
  std::string path;
  int index = 0;
  // The face's own family and style names (the first of each).
  std::string family;
  std::string style;
  double matrix[4] = {1.0, 0.0, 0.0, 1.0}; // xx, xy, yx, yy
  bool embolden = false;
};

// The files to try for a logical font, best first: the face name's match
// (a Windows face falls back to a metric-compatible one), then a plain
// default face of the same style.
std::vector<FontFile> matchFont(const LOGFONTA &logFont);

} // namespace pxw
