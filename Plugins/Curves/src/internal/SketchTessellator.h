#pragma once

// The one GLU tessellator of every sketch: made at the first construction
// of a geometry (tried again at the next when that failed), its callbacks
// set at every construction, never deleted. The default odd winding rule
// holds, so regions covered twice stay empty.
namespace znx::sketch {

// Makes the tessellator when missing and sets its callbacks; false when
// GLU could not make one.
bool PrepareTessellator();

// Fills the closed polygon of count vertices (three doubles each, z 0) with
// the current colour. The vertices must stay in place until it returns;
// vertices made where edges cross are kept here until the polygon ends.
// Nothing without a tessellator.
void FillPolygon(const double (*vertices)[3], int count);

} // namespace znx::sketch
