/*
 * Drives the sketch drawing tool: mouse and key events go to a cached shape tool, which is
 * free-hand until another is chosen. A plain right press instead picks the curve under the pointer
 * and shows a menu that switches the shape tool or deletes that curve. Picking draws each curve of
 * the selected sketch in OpenGL selection mode, named by its curve index. Deletion records an undo
 * state before changing the sketch.
 */
#include "ZnxSketchTool.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QAction>
#include <QCursor>
#include <QMenu>

#include <array>
#include <memory>

#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnToolMgr.h"
#include "ZnUpdateLocker.h"
#include "ZnxSketch.h"
#include "ZnxSketchGeometry.h"
#include "ZnxSketchState.h"
#include "internal/SketchToolSupport.h"

namespace {

using namespace znx::sketchtool;

struct ShapeItem {
  const char *text;
  uint32_t classId;
};

// Menu text and the class id that each item carries and switches to.
constexpr ShapeItem kShapes[] = {
    {"Free", 0x5006},    {"Line", 0x5007},    {"Rectangle", 0x5008},
    {"Ellipse", 0x5009}, {"Polygon", 0x500A}, {"Bezier", 0x500B},
};

constexpr uint32_t kFreeTool = 0x5006;

ZnTool *Cached(uint32_t classId) { return ZnContext::GetToolMgr()->GetCachedTool(classId); }

} // namespace

ZnxSketchTool::ZnxSketchTool() = default;

ZnxSketchTool::~ZnxSketchTool() = default;

bool ZnxSketchTool::OnKey(uint32_t flags, uint32_t key) {
  return m_pShapeTool ? m_pShapeTool->OnKey(flags, key) : false;
}

bool ZnxSketchTool::OnMouse(uint32_t flags, double x, double y) {
  if (!m_pShapeTool)
    m_pShapeTool = Cached(kFreeTool);
  // The menu runs instead of the shape tool seeing the press, and the event is reported as
  // unhandled.
  if ((flags & kEventBits) == kPlainRightPress) {
    RunMenu(x, y);
    return false;
  }
  return m_pShapeTool ? m_pShapeTool->OnMouse(flags, x, y) : false;
}

void ZnxSketchTool::RunMenu(double x, double y) {
  // Picked first, so that the delete item is enabled only when a curve lies under the press.
  PickCurve(x, y);
  QMenu menu;
  for (const ShapeItem &shape : kShapes) {
    QAction *action = menu.addAction(QString::fromLatin1(shape.text));
    action->setData(static_cast<int>(shape.classId));
    action->setCheckable(true);
    ZnTool *tool = Cached(shape.classId);
    // Checked only for the current shape tool; a tool that is not cached leaves its item
    // unchecked.
    action->setChecked(tool && tool == m_pShapeTool);
  }
  menu.addSeparator();
  QAction *deleteCurve = menu.addAction(QStringLiteral("Delete curve"));
  deleteCurve->setData(m_DeleteCurveItem);
  deleteCurve->setEnabled(m_PickedCurve >= 0);
  connect(&menu, &QMenu::triggered, this, [this](QAction *action) { OnMenuItem(action->data().toInt()); });
  menu.exec(QCursor::pos());
}

void ZnxSketchTool::PickCurve(double x, double y) {
  m_pPickedSketch = SelectedSketch();
  m_PickedCurve = -1;
  if (!m_pPickedSketch)
    return;
  ZnxSketch &sketch = *m_pPickedSketch;

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glPushAttrib(GL_LINE_BIT | GL_EVAL_BIT);
  glLineWidth(3.0f);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  GLdouble projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glLoadIdentity();
  // The pick region is 3 x 3 pixels at the window point, applied ahead of the saved projection;
  // the modelview becomes the sketch's local matrix, so points are drawn in sketch coordinates.
  gluPickMatrix(x, y, 3.0, 3.0, viewport);
  glMultMatrixd(projection);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixd(sketch.GetLocalMatrix()->GetMatrix());

  glEnable(GL_MAP1_VERTEX_3);
  std::array<GLuint, 256> buffer{};
  glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0);
  for (int32_t c = 0; c < sketch.m_Curves.GetSize(); ++c) {
    glLoadName(static_cast<GLuint>(c));
    const SSketchCurve &curve = *sketch.m_Curves.GetAt(c);
    // Each segment of the curve, bounded by the sketch's segment count, is drawn as a cubic Bezier
    // map at z 0 and evaluated at t steps of 0.02.
    for (int32_t s = curve.first; s <= curve.last && s < sketch.m_Beziers.GetSize(); ++s) {
      const SSketchBezier &bezier = *sketch.m_Beziers.GetAt(s);
      GLdouble points[12];
      for (int i = 0; i < 4; ++i) {
        points[3 * i] = bezier.points[i][0];
        points[3 * i + 1] = bezier.points[i][1];
        points[3 * i + 2] = 0.0;
      }
      glMap1d(GL_MAP1_VERTEX_3, 0.0, 1.0, 3, 4, points);
      glBegin(GL_LINE_STRIP);
      for (float t = 0.0f; t <= 1.0f; t += 0.02f)
        glEvalCoord1f(t);
      glEnd();
    }
  }
  glPopName();
  // An overflowing buffer (-1) still holds its first records.
  const GLint hits = glRenderMode(GL_RENDER);
  // In the first hit record, word 0 is the name count and word 3 is the first name: the curve
  // index loaded when that curve was drawn.
  if (hits != 0 && buffer[0] >= 1)
    m_PickedCurve = static_cast<int32_t>(buffer[3]);

  glDisable(GL_MAP1_VERTEX_3);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

void ZnxSketchTool::OnMenuItem(int id) {
  if (id == m_DeleteCurveItem) {
    DeletePickedCurve();
    return;
  }
  // Any other id is a shape tool's class id from the menu data.
  m_pShapeTool = Cached(static_cast<uint32_t>(id));
}

void ZnxSketchTool::DeletePickedCurve() {
  // Only the sketch of the press, while it is still the one selected.
  ZnxSketch *sketch = SelectedSketch();
  if (!sketch || sketch != m_pPickedSketch || m_PickedCurve < 0 || m_PickedCurve >= sketch->m_Curves.GetSize())
    return;
  ZnUpdateLocker lock(0);
  // The state is made before DeleteCurve, so it copies the sketch as it was.
  ZnContext::GetHistory()->Insert(new ZnxSketchState(sketch), "Change sketch");
  sketch->GetGeometry()->DeleteCurve(m_PickedCurve);
  StoreShape(*sketch);
  // Cleared, so a second delete without a new pick does nothing.
  m_PickedCurve = -1;
}
