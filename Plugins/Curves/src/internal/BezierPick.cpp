/*
 * Runs OpenGL selection passes over a sketch in its own coordinates. PickScope narrows the
 * projection to a 5 x 5 pixel square round the point, loads the sketch's matrix and enables the
 * cubic evaluator, and its destructor undoes all of it. Segments are drawn through that evaluator.
 */
#include "internal/BezierPick.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstddef>

#include "SSketchBezier.h"
#include "ZnMatrix.h"
#include "ZnxSketch.h"

namespace znx::beziertool {

namespace {

// Past this the pass takes what fitted (the buffer already holds a record
// for far more names than a sketch can draw).
constexpr std::size_t kMaxBuffer = std::size_t{1} << 26;

void LoadSegment(const SSketchBezier &bezier) {
  GLdouble points[12];
  for (int i = 0; i < 4; ++i) {
    points[3 * i] = bezier.points[i][0];
    points[3 * i + 1] = bezier.points[i][1];
    points[3 * i + 2] = 0.0;
  }
  // Order 4 over [0, 1] with stride 3 makes the map the segment's cubic, with z 0.
  glMap1d(GL_MAP1_VERTEX_3, 0.0, 1.0, 3, 4, points);
}

// The last name of each whole record in the first words of the buffer.
std::vector<uint32_t> Records(const std::vector<GLuint> &buffer, GLint count) {
  std::vector<uint32_t> names;
  std::size_t at = 0;
  // Each record is a name count, two depth words and then the names. A negative count marks an
  // overflow, and reading then goes on until a record runs past the buffer.
  for (GLint i = 0; count < 0 || i < count; ++i) {
    if (at + 3 > buffer.size())
      break;
    const std::size_t depth = buffer[at];
    if (at + 3 + depth > buffer.size())
      break;
    if (depth)
      names.push_back(buffer[at + 2 + depth]);
    at += 3 + depth;
  }
  return names;
}

} // namespace

PickScope::PickScope(ZnxSketch &sketch, double x, double y, float pointSize, float lineWidth) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glPushAttrib(GL_POINT_BIT | GL_EVAL_BIT | (lineWidth > 0.0f ? GL_LINE_BIT : 0));
  glPointSize(pointSize);
  if (lineWidth > 0.0f)
    glLineWidth(lineWidth);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  GLdouble projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glLoadIdentity();
  gluPickMatrix(x, y, 5.0, 5.0, viewport);
  glMultMatrixd(projection);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixd(sketch.GetLocalMatrix()->GetMatrix());
  glEnable(GL_MAP1_VERTEX_3);
}

PickScope::~PickScope() {
  glDisable(GL_MAP1_VERTEX_3);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

std::vector<uint32_t> PickScope::Select(const std::function<void()> &draw) const {
  std::vector<GLuint> buffer(256);
  for (;;) {
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    // The pushed 0 gives draw a stack entry that glLoadName can replace.
    glPushName(0);
    draw();
    glPopName();
    const GLint count = glRenderMode(GL_RENDER);
    // On overflow the buffer grows fourfold and draw runs again, so draw must give the same
    // records on each pass. From 256 words the cap is reached after nine growths.
    if (count >= 0 || buffer.size() >= kMaxBuffer)
      return Records(buffer, count);
    buffer.assign(buffer.size() * 4, 0);
  }
}

double PickScope::Parameter(const SSketchBezier &bezier) const {
  const std::vector<uint32_t> hits = Select([&] {
    LoadSegment(bezier);
    for (float t = 0.0f; t <= 1.0f; t += 0.002f) {
      // Names count steps of 0.002, and points are drawn in rising t, so the first hit is the
      // lowest t: name 219 maps back to 0.438.
      glLoadName(static_cast<GLuint>(static_cast<double>(t) * 500.0));
      glBegin(GL_POINTS);
      glEvalCoord1f(t);
      glEnd();
    }
  });
  return hits.empty() ? -1.0 : hits.front() * 0.002;
}

void DrawOutline(const SSketchBezier &bezier) {
  LoadSegment(bezier);
  glBegin(GL_LINE_STRIP);
  // The float step may not land exactly on 1, so the end point is added separately.
  for (float t = 0.0f; t < 1.0f; t += 0.02f)
    glEvalCoord1f(t);
  glEvalCoord1f(1.0f);
  glEnd();
}

void DrawPoint(const double *point) {
  glBegin(GL_POINTS);
  glVertex3d(point[0], point[1], 0.0);
  glEnd();
}

} // namespace znx::beziertool
