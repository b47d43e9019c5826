/*
 * Holds helpers the sketch tools share, and SketchEdit, which holds a reference to a sketch from a
 * press to its release along with the undo state taken at Begin. A tool calls Begin, then Touched
 * after each change and StillValid before touching the sketch again. It ends with Finish or Drop.
 */
#include "internal/SketchToolSupport.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <utility>

#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnMatrix.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "ZnTool.h"
#include "ZnUpdateLocker.h"
#include "ZnxSketch.h"
#include "ZnxSketchState.h"
#include "pxwCoordinates.h"

namespace znx::sketchtool {

const ZnNode *RootOf(const ZnNode *node) {
  while (node && node->GetParent())
    node = node->GetParent();
  return node;
}

namespace {

ZnMatrix SketchProjection(ZnxSketch &sketch) {
  ZnMatrix projection;
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  return projection * *sketch.GetLocalMatrix();
}

} // namespace

ZnxSketch *SelectedSketch() {
  ZnNode *node = ZnContext::GetSelectionMgr()->GetSingleNode();
  if (!node || node->GetClassId() != ZnxSketch::m_ClassId)
    return nullptr;
  return static_cast<ZnxSketch *>(node);
}

bool HasCtrl(uint32_t flags) { return flags & (ZnTool::m_Ctrl | ZnTool::m_RightCtrl); }
bool HasShift(uint32_t flags) { return flags & (ZnTool::m_Shift | ZnTool::m_RightShift); }

bool MapToSketch(ZnxSketch &sketch, double x, double y, double out[2]) {
  ZnMatrix m = SketchProjection(sketch);
  if (!m.Invert())
    return false;
  GLint v[4];
  glGetIntegerv(GL_VIEWPORT, v);
  const int32_t viewport[4] = {v[0], v[1], v[2], v[3]};
  double z = 0.0;
  if (!pxwResolveCoordinates(&x, &y, &z, m.GetMatrix(), viewport, PXW_RESOLVE_OBJECT_Z))
    return false;
  // Non-finite results are refused, and out is written only on success.
  if (!std::isfinite(x) || !std::isfinite(y))
    return false;
  out[0] = x;
  out[1] = y;
  return true;
}

bool HitsPoint(ZnxSketch &sketch, const double *point, double x, double y) {
  if (!point)
    return false;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  std::array<GLuint, 256> buffer{};
  glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
  // This is a selection pass of its own with a single named point; its one record needs four
  // words, well within the buffer.
  glRenderMode(GL_SELECT);
  glInitNames();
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
  glPushAttrib(GL_POINT_BIT);
  glPointSize(5.0f);
  glPushName(1);
  glBegin(GL_POINTS);
  glVertex3d(point[0], point[1], 0.0);
  glEnd();
  glPopName();
  glPopAttrib();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  // Returns the hit count. The attributes and matrices are restored first, while still in
  // selection mode.
  return glRenderMode(GL_RENDER) != 0;
}

void StoreShape(ZnxSketch &sketch) {
  ZnInterpolator *channel = sketch.GetRecord().Find(ZnxSketch::m_ControlPointsId);
  if (!channel || !sketch.GetControlPoints())
    return;
  // Nothing is stored when the sketch has no control-point channel or no control points.
  channel->AddC(sketch.GetControlPoints(), ZnContext::GetTimeMgr()->GetAbs());
}

SketchEdit::SketchEdit() = default;

SketchEdit::~SketchEdit() { Drop(); }

void SketchEdit::Begin(ZnxSketch *sketch) {
  Drop();
  if (!sketch)
    return;
  // Drop ran first, so any previous sketch is released before this one is held.
  sketch->AddRef();
  m_pSketch = sketch;
  m_pRoot = RootOf(sketch);
  m_pState = std::make_unique<ZnxSketchState>(sketch);
  Touched();
}

SketchEdit::Shape SketchEdit::Current() const {
  const CEBPtrArray<double> *points = m_pSketch->GetControlPoints();
  // A missing control-point array counts as -1 entries, which sets it apart from an empty one.
  return {m_pSketch->m_Beziers.GetSize(), m_pSketch->m_Curves.GetSize(), points ? points->GetSize() : -1};
}

void SketchEdit::Touched() {
  if (m_pSketch)
    m_Shape = Current();
}

bool SketchEdit::StillValid() {
  if (!m_pSketch)
    return false;
  // Only the three counts are compared, so a change that keeps all of them passes.
  if (RootOf(m_pSketch) != m_pRoot || !(Current() == m_Shape)) {
    Drop();
    return false;
  }
  return true;
}

void SketchEdit::Finish(const char *label) {
  if (!m_pSketch)
    return;
  {
    ZnUpdateLocker lock(0);
    StoreShape(*m_pSketch);
    // release hands the state to Insert, so the Drop that follows does not free it.
    ZnContext::GetHistory()->Insert(m_pState.release(), label);
  }
  Drop();
}

void SketchEdit::Drop() {
  // An unfinished edit's undo state is discarded here. The sketch pointer is set to null before
  // Release runs.
  m_pState.reset();
  if (ZnxSketch *sketch = std::exchange(m_pSketch, nullptr))
    sketch->Release();
  m_pRoot = nullptr;
}

} // namespace znx::sketchtool
