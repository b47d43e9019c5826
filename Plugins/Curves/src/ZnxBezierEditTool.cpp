/*
 * Draws the selected sketch's control polygons in red, picks what lies under a left press through
 * GL selection, and keys the sketch on release. Pick resets and then fills m_pSketch, m_Curve,
 * m_Segment and m_Param. OnMouse calls it on a press and takes an extra reference on the picked
 * sketch into m_pHeld. On release it acts only if that same sketch is still held and has a parent,
 * then clears both. A release with no press before it therefore does nothing.
 */
#include "ZnxBezierEditTool.h"

#include <GL/gl.h>

#include <cstdio>
#include <vector>

#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnKeyframeRangeState.h"
#include "ZnTimeMgr.h"
#include "ZnUpdateLocker.h"
#include "ZnxSketch.h"
#include "internal/BezierPick.h"
#include "internal/SketchToolSupport.h"
#include "ZnMatrix.h"
#include "pxwDrawState.h"

using namespace znx::beziertool;

// Gives back the reference OnMouse took with AddRef before handing the sketch to m_pHeld.
void ZnxBezierEditTool::SketchRelease::operator()(ZnxSketch *sketch) const { sketch->Release(); }

ZnxBezierEditTool::ZnxBezierEditTool() = default;

ZnxBezierEditTool::~ZnxBezierEditTool() = default;

void ZnxBezierEditTool::OnDraw(uint32_t) {
  ZnxSketch *sketch = znx::sketchtool::SelectedSketch();
  if (!sketch)
    return;
  // Line attributes, modelview matrix and color are pushed and popped in reverse, so the caller's
  // GL state is left as it was. The local matrix replaces the modelview, so the points are drawn
  // in sketch coordinates.
  glPushAttrib(GL_LINE_BIT);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixd(sketch->GetLocalMatrix()->GetMatrix());
  glLineWidth(1.0f);
  pxwPushColor();
  glColor3d(1.0, 0.0, 0.0);
  glBegin(GL_LINES);
  for (int32_t s = 0; s < sketch->m_Beziers.GetSize(); ++s) {
    double *const *p = sketch->m_Beziers.GetAt(s)->points;
    // Three lines per segment, start to first handle to second handle to end. glVertex2dv reads
    // two doubles from each point address.
    for (int i = 0; i < 3; ++i) {
      glVertex2dv(p[i]);
      glVertex2dv(p[i + 1]);
    }
  }
  glEnd();
  pxwPopColor();
  glPopMatrix();
  glPopAttrib();
}

void ZnxBezierEditTool::Pick(double x, double y) {
  // Every result is reset first, so a press that hits nothing leaves -1 and null.
  m_pSketch = znx::sketchtool::SelectedSketch();
  m_Param = -1.0;
  m_Curve = m_Segment = -1;
  m_pBezier = m_pNeighbour = nullptr;
  if (!m_pSketch)
    return;
  ZnxSketch &sketch = *m_pSketch;
  const int32_t count = sketch.m_Beziers.GetSize();
  PickScope scope(sketch, x, y, 3.0f, 0.0f);
  std::vector<PickName> names;
  std::vector<uint32_t> hits = scope.Select([&] {
    names.clear();
    // Each GL name is the index of its entry in names, so a hit maps straight back to curve,
    // segment and kind.
    const auto name = [&](int32_t c, int32_t s, int32_t kind) {
      names.push_back({c, s, kind});
      glLoadName(static_cast<GLuint>(names.size() - 1));
    };
    for (int32_t c = 0; c < sketch.m_Curves.GetSize(); ++c) {
      const SSketchCurve &curve = *sketch.m_Curves.GetAt(c);
      // A curve's range is cut at the segment count, so a last index past the array is not read.
      for (int32_t s = curve.first; s <= curve.last && s < count; ++s) {
        const SSketchBezier &bezier = *sketch.m_Beziers.GetAt(s);
        name(c, s, PickName::Outline);
        DrawOutline(bezier);
        // Point kinds run from Start to End and address points[k - 1].
        for (int32_t k = PickName::Start; k <= PickName::End; ++k) {
          name(c, s, k);
          DrawPoint(bezier.points[k - 1]);
        }
      }
    }
  });
  // Only names of this pass count.
  std::erase_if(hits, [&](uint32_t hit) { return hit >= names.size(); });
  if (hits.empty())
    return;
  // The first remaining hit decides; the parameter is measured on that segment.
  m_Curve = names[hits.front()].curve;
  m_Segment = names[hits.front()].segment;
  m_Param = scope.Parameter(*sketch.m_Beziers.GetAt(m_Segment));
}

bool ZnxBezierEditTool::OnMouse(uint32_t flags, double x, double y) {
  if (flags == (m_RightPressed | m_RightDown))
    return false;
  if (flags & m_LeftPressed) {
    Pick(x, y);
    // The previous hold is dropped before the new sketch is held.
    m_pHeld.reset();
    if (m_pSketch) {
      m_pSketch->AddRef();
      m_pHeld.reset(m_pSketch);
    }
    // A miss prints "-1 -1 -1.000000".
    std::printf("%d %d %f\n", m_Curve, m_Segment, m_Param);
    return true;
  }
  // A drag is consumed only while a press found a sketch.
  if ((flags & m_LeftDown) && m_pSketch)
    return true;
  if (flags & m_LeftReleased) {
    // Only the sketch the press held, while it is still in a scene.
    if (m_pSketch && m_pHeld.get() == m_pSketch && m_pSketch->GetParent()) {
      ZnUpdateLocker lock(0);
      if (ZnInterpolator *channel = m_pSketch->GetRecord().Find(ZnxSketch::m_ControlPointsId)) {
        // The history state is built on the control-point channel at the current absolute time
        // before StoreShape writes the shape. A sketch without that channel is left unkeyed.
        ZnContext::GetHistory()->Insert(new ZnKeyframeRangeState(channel, ZnContext::GetTimeMgr()->GetAbs()),
                                        "Change sketch");
        znx::sketchtool::StoreShape(*m_pSketch);
      }
    }
    // Both are cleared, so a later release without a press changes nothing.
    m_pSketch = nullptr;
    m_pHeld.reset();
    return true;
  }
  return false;
}
