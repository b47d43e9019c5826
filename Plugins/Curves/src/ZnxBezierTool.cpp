/*
 * Lets the user edit the selected sketch's Bézier segments. OnDraw shows the handle arms, the
 * points and a C/T/B legend of the three constraint flags. OnMouse picks on a left or right press,
 * drags the picked anchor or handle while the left button is down, and on release records an undo
 * step and stores the shape. Pick keeps its hit as indices, raw pointers into the sketch and a
 * PickShape snapshot. Drag, EndDrag and OnMenuItem check that snapshot through PickHolds before
 * they touch the sketch. Topology commands go through the sketch geometry as one history entry,
 * while normalize commands are recorded the same way as a drag.
 */
#include "ZnxBezierTool.h"

#include <GL/gl.h>

#include <QAction>
#include <QCursor>
#include <QMenu>

#include <cfloat>
#include <cstring>
#include <vector>

#include "CEBRegistry.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframeRangeState.h"
#include "ZnTimeMgr.h"
#include "ZnUpdateLocker.h"
#include "ZnxSketch.h"
#include "ZnxSketchGeometry.h"
#include "ZnxSketchState.h"
#include "internal/BezierHandles.h"
#include "internal/BezierPick.h"
#include "internal/SketchToolSupport.h"
#include "ZnMatrix.h"
#include "pxwDrawState.h"

namespace {

using namespace znx::beziertool;
using znx::sketchtool::kEventBits;
using znx::sketchtool::kPlainRightPress;
using znx::sketchtool::RootOf;
using znx::sketchtool::SelectedSketch;

// Registry keys of the three constraint flags. The constructor defaults each one to false and
// keeps a pointer to its stored value, which Constraint reads on every use.
constexpr const char *kContinuityKey = "BezierToolConstrainContinuity";
constexpr const char *kTensionKey = "BezierToolConstrainTension";
constexpr const char *kBiasKey = "BezierToolConstrainBias";
// Label of every undo step this tool inserts into the history.
constexpr const char *kLabel = "Change sketch";

// Indexed by MenuItem id minus one, so the order must follow the enum: NormalizeContinuityItem (1)
// reads entry 0 and FilledItem (12) reads entry 11.
constexpr const char *kItemTexts[] = {
    "Normalize continuity", "Normalize tension", "Normalize bias", "Constrain continuity",
    "Constrain tension",    "Constrain bias",    "Add point",      "Delete point",
    "Delete curve",         "Break",             "Weld",           "Filled",
};

} // namespace

// Deleter of m_pDragged: it gives back the reference that OnMouse takes with AddRef when a drag
// starts.
void ZnxBezierTool::SketchRelease::operator()(ZnxSketch *sketch) const { sketch->Release(); }

ZnxBezierTool::ZnxBezierTool() {
  CEBRegistry::SetDefaultb(kContinuityKey, false);
  CEBRegistry::SetDefaultb(kTensionKey, false);
  CEBRegistry::SetDefaultb(kBiasKey, false);
  // Pointers to the registry values rather than copies; Constraint treats a null pointer as off.
  m_pConstrainContinuity = static_cast<const bool *>(CEBRegistry::Get(kContinuityKey));
  m_pConstrainTension = static_cast<const bool *>(CEBRegistry::Get(kTensionKey));
  m_pConstrainBias = static_cast<const bool *>(CEBRegistry::Get(kBiasKey));

  // Describes the legend's face only. listBase stays zero until OnContextChanged builds the font,
  // and OnDraw skips the legend until then.
  LOGFONTA &font = m_Font.logFont;
  font.lfHeight = 36;
  font.lfWidth = 15;
  font.lfWeight = 700;
  font.lfOutPrecision = 3;
  font.lfClipPrecision = 2;
  font.lfQuality = 1;
  font.lfPitchAndFamily = 0x22;
  // Copies at most size minus one bytes, so the last byte of the zero-initialized m_Font stays a
  // terminator.
  std::strncpy(font.lfFaceName, "Arial", sizeof font.lfFaceName - 1);
  std::strncpy(m_Font.styleName, "Bold", sizeof m_Font.styleName - 1);

  // The signal carries this object's address as its id, and the destructor disconnects by that id.
  m_pContextSignal = std::make_unique<CEBSignalM<ZnxBezierTool>>(this, &ZnxBezierTool::OnContextChanged,
                                                                 reinterpret_cast<uintptr_t>(this));
  ZnContext::OnContextChangedConnectSignal(m_pContextSignal.get());
}

// The font is deleted only if it was built, which a nonzero listBase marks.
ZnxBezierTool::~ZnxBezierTool() {
  if (m_Font.listBase)
    pxwDeleteFont(&m_Font);
  ZnContext::OnContextChangedDisconnectSignalById(m_pContextSignal->GetId());
}

// Builds the font on the first context change and rebuilds it on later ones.
void ZnxBezierTool::OnContextChanged(uintptr_t) {
  if (m_Font.listBase == 0)
    pxwCreateFont(&m_Font);
  else
    pxwReCreateFont(&m_Font);
}

// --- Drawing ----------------------------------------------------------------

void ZnxBezierTool::OnDraw(uint32_t) {
  // Draws only while a sketch is selected. The point and line attributes and the modelview matrix
  // are pushed, so the scene gets them back afterwards.
  if (ZnxSketch *sketch = SelectedSketch()) {
    glPushAttrib(GL_POINT_BIT | GL_LINE_BIT);
    // In the sketch's own placement, whatever the scene drew last.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(sketch->GetLocalMatrix()->GetMatrix());
    glPointSize(5.0f);
    glLineWidth(0.8f);
    pxwPushColor();
    glColor3d(1.0, 1.0, 0.0);
    // Each curve's segment indices are bounded by count as well as by curve.last, so segments
    // listed past the array's end are not read.
    const int32_t count = sketch->m_Beziers.GetSize();
    // GL_LINES pairs the four points as start–first handle and second handle–end, so this pass
    // draws the handle arms, not the curve itself.
    glBegin(GL_LINES);
    for (int32_t c = 0; c < sketch->m_Curves.GetSize(); ++c) {
      const SSketchCurve &curve = *sketch->m_Curves.GetAt(c);
      for (int32_t s = curve.first; s <= curve.last && s < count; ++s) {
        double *const *p = sketch->m_Beziers.GetAt(s)->points;
        glVertex2dv(p[0]);
        glVertex2dv(p[1]);
        glVertex2dv(p[2]);
        glVertex2dv(p[3]);
      }
    }
    glEnd();
    glBegin(GL_POINTS);
    for (int32_t c = 0; c < sketch->m_Curves.GetSize(); ++c) {
      const SSketchCurve &curve = *sketch->m_Curves.GetAt(c);
      int32_t s = curve.first;
      // Handles are drawn yellow and each segment's start green. A segment's end is not drawn
      // here.
      for (; s <= curve.last && s < count; ++s) {
        double *const *p = sketch->m_Beziers.GetAt(s)->points;
        glColor3d(1.0, 1.0, 0.0);
        glVertex2dv(p[1]);
        glVertex2dv(p[2]);
        glColor3d(0.0, 1.0, 0.0);
        glVertex2dv(p[0]);
      }
      // The loop leaves s one past the last segment drawn, so s - 1 is that segment and its end
      // point is drawn in the green still current. For example, with first 2 and last 4, s stops
      // at 5 and point 3 of segment 4 is drawn.
      if (s > curve.first)
        glVertex2dv(sketch->m_Beziers.GetAt(s - 1)->points[3]);
    }
    glEnd();
    pxwPopColor();
    glPopMatrix();
    glPopAttrib();
  }

  if (m_Font.listBase == 0)
    return;
  // Window-pixel overlay with the depth test off: the projection is set to the viewport, and the
  // origin is 4 pixels from the left and 16 below the top, scaled by 20.
  glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_LIST_BIT);
  glDisable(GL_DEPTH_TEST);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, viewport[2], 0, viewport[3], -1.0, 1e-10);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslated(4, viewport[3] - 16, 0);
  glScaled(20, 20, 1);
  pxwPushColor();
  // glCallLists adds listBase to each byte, so each letter selects its list by character code.
  glListBase(m_Font.listBase);
  const struct {
    const char *letter;
    bool on;
  } labels[] = {{"C", Constraint(m_pConstrainContinuity)},
                {"T", Constraint(m_pConstrainTension)},
                {"B", Constraint(m_pConstrainBias)}};
  for (const auto &label : labels) {
    // Alpha is 0.9 when the flag is on and 0.5 when it is off.
    glColor4d(1.0, 0.0, 0.0, label.on ? 0.9 : 0.5);
    glCallLists(1, GL_UNSIGNED_BYTE, label.letter);
  }
  pxwPopColor();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
}

// --- Keys and settings ------------------------------------------------------

bool ZnxBezierTool::OnKey(uint32_t flags, uint32_t key) {
  // Acts only on key presses and returns false in every case, including for C, T and B.
  if (!(flags & m_KeyPressed))
    return false;
  switch (key) {
  case 'C':
  case 'c':
    Toggle(kContinuityKey, m_pConstrainContinuity);
    break;
  case 'T':
  case 't':
    Toggle(kTensionKey, m_pConstrainTension);
    break;
  case 'B':
  case 'b':
    Toggle(kBiasKey, m_pConstrainBias);
    break;
  default:
    break;
  }
  return false;
}

// Writes the negation of what Constraint reads now. A null pointer counts as off, so the first
// toggle writes true.
void ZnxBezierTool::Toggle(const char *key, const bool *value) {
  // Into the user's layer, so the choice outlives the session.
  CEBRegistry::Setb(key, 3, !Constraint(value));
}

// --- Picking ----------------------------------------------------------------

void ZnxBezierTool::Pick(double x, double y) {
  // Every result of the previous pick is reset first, so a miss or a missing sketch leaves nothing
  // behind; an m_Param of -1 means no parameter.
  m_Param = -1.0;
  m_Weld[0] = m_Weld[1] = WeldEnd{};
  m_Curve = m_Segment = -1;
  m_pBezier = m_pNeighbour = nullptr;
  m_PickShape = PickShape{};
  m_pSketch = SelectedSketch();
  if (!m_pSketch)
    return;
  ZnxSketch &sketch = *m_pSketch;
  const int32_t count = sketch.m_Beziers.GetSize();

  PickScope scope(sketch, x, y, 5.0f, 5.0f);
  std::vector<PickName> names;
  // The lambda is a naming pass: each drawn item gets a GL name equal to its index in names.
  // Select returns the hit names, and the first one decides the pick.
  std::vector<uint32_t> hits = scope.Select([&] {
    names.clear();
    const auto name = [&](int32_t c, int32_t s, int32_t kind) {
      names.push_back({c, s, kind});
      glLoadName(static_cast<GLuint>(names.size() - 1));
    };
    for (int32_t c = 0; c < sketch.m_Curves.GetSize(); ++c) {
      const SSketchCurve &curve = *sketch.m_Curves.GetAt(c);
      for (int32_t s = curve.first; s <= curve.last && s < count; ++s) {
        const SSketchBezier &bezier = *sketch.m_Beziers.GetAt(s);
        // Kinds Start through End map to point indices kind - 1. The same offset gives
        // m_PointIndex and the weld point below.
        for (int32_t k = PickName::Start; k <= PickName::End; ++k) {
          name(c, s, k);
          DrawPoint(bezier.points[k - 1]);
        }
        name(c, s, PickName::Outline);
        DrawOutline(bezier);
      }
    }
  });
  // Only names of this pass count.
  std::erase_if(hits, [&](uint32_t hit) { return hit >= names.size(); });
  if (hits.empty())
    return;

  // Collects up to two curve ends among the hits. A Start hit counts only on an open curve's first
  // segment, and an End hit on a curve's last segment. The point is 0 for a start and 3 for an
  // end.
  int found = 0;
  for (const uint32_t hit : hits) {
    const PickName &n = names[hit];
    const SSketchCurve &curve = *sketch.m_Curves.GetAt(n.curve);
    const bool closed = curve.flags & SSketchCurve::Closed;
    const bool end = (!closed && n.kind == PickName::Start && n.segment == curve.first) ||
                     (n.kind == PickName::End && n.segment == curve.last);
    if (!end)
      continue;
    m_Weld[found++] = {n.curve, n.segment, n.kind - 1};
    if (found == 2)
      break;
  }

  // The first hit decides the pick. A handle hit clears m_Curve, which disables every menu item
  // that needs a curve.
  const PickName first = names[hits.front()];
  m_Curve = first.curve;
  m_Segment = first.segment;
  SSketchBezier *bezier = sketch.m_Beziers.GetAt(m_Segment);
  switch (first.kind) {
  case PickName::Start:
  case PickName::FirstHandle:
  case PickName::SecondHandle:
  case PickName::End: {
    if (first.kind == PickName::FirstHandle || first.kind == PickName::SecondHandle)
      m_Curve = -1;
    m_PointIndex = static_cast<uint32_t>(first.kind - 1);
    // Start and FirstHandle belong to the start side: the anchor is points[Start], the handle
    // points[FirstHandle] and the far point points[End]. The End side mirrors this.
    const bool startSide = first.kind <= PickName::FirstHandle;
    m_pBezier = bezier;
    m_pFar = bezier->points[startSide ? SSketchBezier::End : SSketchBezier::Start];
    m_pHandle = bezier->points[startSide ? SSketchBezier::FirstHandle : SSketchBezier::SecondHandle];
    m_pAnchor = bezier->points[startSide ? SSketchBezier::Start : SSketchBezier::End];
    FindNeighbour(startSide);
    break;
  }
  default:
    break;
  }
  // Every pick kind, outline hits included, takes its parameter from the pass; AddPoint and Break
  // use it.
  m_Param = scope.Parameter(*bezier);
  // The snapshot is taken after all indices are final, so PickHolds compares against what the
  // commands will use.
  m_PickShape = CurrentShape();
}

void ZnxBezierTool::FindNeighbour(bool startSide) {
  // Over the whole sketch: the segment on the anchor's other side.
  const int32_t count = m_pSketch->m_Beziers.GetSize();
  // Takes the first segment whose opposite end is the same point block as the anchor, compared by
  // pointer rather than by coordinates. If none matches, m_pNeighbour stays null from Pick.
  for (int32_t s = 0; s < count; ++s) {
    SSketchBezier *other = m_pSketch->m_Beziers.GetAt(s);
    if (other->points[startSide ? SSketchBezier::End : SSketchBezier::Start] != m_pAnchor)
      continue;
    m_NeighbourSegment = s;
    m_pNeighbour = other;
    m_pNeighbourHandle = other->points[startSide ? SSketchBezier::SecondHandle : SSketchBezier::FirstHandle];
    m_pNeighbourFar = other->points[startSide ? SSketchBezier::Start : SSketchBezier::End];
    return;
  }
}

ZnxBezierTool::PickShape ZnxBezierTool::CurrentShape() const {
  // A fingerprint made of the segment, curve and control-point entry counts (-1 without an array),
  // the root node, and the point pointers of the picked and neighbour segments.
  PickShape shape;
  const CEBPtrArray<double> *points = m_pSketch->GetControlPoints();
  shape.beziers = m_pSketch->m_Beziers.GetSize();
  shape.curves = m_pSketch->m_Curves.GetSize();
  shape.entries = points ? points->GetSize() : -1;
  shape.root = RootOf(m_pSketch);
  // Bounds s, so m_Segment -1 or an index past the array leaves that row null instead of being
  // read.
  const auto copy = [&](int32_t s, double *(&out)[4]) {
    if (s >= 0 && s < shape.beziers)
      std::memcpy(out, m_pSketch->m_Beziers.GetAt(s)->points, sizeof out);
  };
  copy(m_Segment, shape.picked);
  if (m_pNeighbour)
    copy(m_NeighbourSegment, shape.neighbour);
  return shape;
}

bool ZnxBezierTool::PickHolds() {
  // Needs a sketch, a picked segment and an unchanged fingerprint. It then re-reads only the
  // segment pointers the pick had, so a null neighbour stays null.
  if (!m_pSketch || m_Segment < 0 || !(CurrentShape() == m_PickShape))
    return false;
  if (m_pBezier)
    m_pBezier = m_pSketch->m_Beziers.GetAt(m_Segment);
  if (m_pNeighbour)
    m_pNeighbour = m_pSketch->m_Beziers.GetAt(m_NeighbourSegment);
  return true;
}

Joint ZnxBezierTool::PickedJoint() const {
  Joint joint{m_pAnchor, m_pHandle, m_pFar};
  // The neighbour fields are set only when a neighbour exists; otherwise they keep Joint's
  // initialization.
  if (m_pNeighbour) {
    joint.neighbourHandle = m_pNeighbourHandle;
    joint.neighbourFar = m_pNeighbourFar;
  }
  return joint;
}

// --- Mouse --------------------------------------------------------------------

bool ZnxBezierTool::OnMouse(uint32_t flags, double x, double y) {
  // A plain right press picks and opens the menu. The chosen item runs during the menu's modal
  // exec.
  if ((flags & kEventBits) == kPlainRightPress) {
    Pick(x, y);
    RunMenu();
    return false;
  }
  // A left press discards any earlier drag state. If a point or handle was hit, it holds a
  // reference on the sketch and, for a keyless sketch, keeps the state from before the change.
  if (flags & m_LeftPressed) {
    Pick(x, y);
    m_pPressState.reset();
    m_pDragged.reset();
    if (m_pSketch && m_pBezier) {
      m_pSketch->AddRef();
      m_pDragged.reset(m_pSketch);
      m_pPressState = StateOfKeylessSketch();
    }
    return true;
  }
  if ((flags & m_LeftDown) && m_pSketch && m_pBezier) {
    Drag(x, y);
    return true;
  }
  // The release claims the event, but the undo step is written only when a point was being
  // dragged.
  if (flags & m_LeftReleased) {
    if (m_pSketch && m_pBezier)
      EndDrag();
    return true;
  }
  return false;
}

// With m_pSketch null, PickHolds fails, so later drag or menu steps do nothing until the next
// Pick. The held reference and press state are released.
void ZnxBezierTool::ForgetPick() {
  m_pSketch = nullptr;
  m_pBezier = m_pNeighbour = nullptr;
  m_pPressState.reset();
  m_pDragged.reset();
}

void ZnxBezierTool::Drag(double x, double y) {
  // A drag holds its sketch; one whose sketch left the scene or was
  // changed by another step since the press ends here, changing nothing.
  if (m_pDragged.get() != m_pSketch || !PickHolds()) {
    ForgetPick();
    return;
  }
  double p[2];
  // A position that cannot be mapped into the sketch's plane skips this motion only.
  if (!znx::sketchtool::MapToSketch(*m_pSketch, x, y, p))
    return;
  const Joint joint = PickedJoint();
  // Anchors move through MoveAnchor. Handles move through MoveHandle with the constraint flags
  // read on every motion, so a toggle during the drag takes effect at once.
  if (m_PointIndex == SSketchBezier::Start || m_PointIndex == SSketchBezier::End)
    MoveAnchor(joint, p);
  else
    MoveHandle(joint, p,
               {Constraint(m_pConstrainContinuity), Constraint(m_pConstrainTension), Constraint(m_pConstrainBias)});
}

void ZnxBezierTool::EndDrag() {
  // The undo step and key are written only if the dragged sketch still fits the pick; either way
  // the pick is forgotten.
  if (m_pDragged.get() == m_pSketch && PickHolds()) {
    ZnUpdateLocker lock(0);
    KeyShape(std::move(m_pPressState));
  }
  ForgetPick();
}

void ZnxBezierTool::KeyShape(std::unique_ptr<ZnxSketchState> before) {
  ZnInterpolator *channel = m_pSketch->GetRecord().Find(ZnxSketch::m_ControlPointsId);
  // A sketch without the control-point channel records nothing.
  if (!channel)
    return;
  // A state passed in from before the change (the keyless case) is used as the undo step.
  // Otherwise the keyframe range at the current absolute time is recorded. Either way the history
  // takes ownership.
  ZnState *state = before ? static_cast<ZnState *>(before.release())
                          : new ZnKeyframeRangeState(channel, ZnContext::GetTimeMgr()->GetAbs());
  ZnContext::GetHistory()->Insert(state, kLabel);
  znx::sketchtool::StoreShape(*m_pSketch);
}

std::unique_ptr<ZnxSketchState> ZnxBezierTool::StateOfKeylessSketch() const {
  ZnInterpolator *channel = m_pSketch ? m_pSketch->GetRecord().Find(ZnxSketch::m_ControlPointsId) : nullptr;
  // Keyless means GetNextItem returns no item at -FLT_MAX, the lowest float time.
  if (!channel || channel->GetNextItem(-FLT_MAX, true))
    return nullptr;
  return std::make_unique<ZnxSketchState>(m_pSketch);
}

// --- Menu ---------------------------------------------------------------------

bool ZnxBezierTool::IsEnabled(int id) const {
  // both means the anchor joins two segments. For example, a handle hit on an inner joint sets
  // m_Curve to -1, so AddPoint, DeletePoint, DeleteCurve, Break and Filled are off, while
  // NormalizeContinuity stays on.
  const bool both = m_pBezier && m_pNeighbour;
  const bool curve = m_Curve != -1, segment = m_Segment != -1;
  // A parameter pass without a hit leaves -1, which is no place on the
  // segment to cut at.
  const bool param = m_Param != -1.0;
  switch (id) {
  case NormalizeContinuityItem:
    return both;
  case NormalizeTensionItem:
  case NormalizeBiasItem:
    return m_pBezier;
  case ConstrainContinuityItem:
  case ConstrainTensionItem:
  case ConstrainBiasItem:
    return true;
  case AddPointItem:
    // Splitting needs a parameter and no two-sided joint under the pick.
    return !both && curve && segment && param;
  case DeletePointItem:
    return (m_pBezier || m_pNeighbour) && curve && segment;
  case DeleteCurveItem:
  case FilledItem:
    return curve;
  case BreakItem:
    return curve && segment && (both || param);
  case WeldItem:
    return !m_Weld[0].IsEmpty() && !m_Weld[1].IsEmpty();
  default:
    return false;
  }
}

void ZnxBezierTool::RunMenu() {
  QMenu menu;
  // Items follow id order, and each stores its id as action data. The three constraint items and
  // Filled are checkable. Separators follow the normalize group and the constrain group.
  for (int id = NormalizeContinuityItem; id <= FilledItem; ++id) {
    QAction *action = menu.addAction(QString::fromLatin1(kItemTexts[id - 1]));
    action->setData(id);
    action->setEnabled(IsEnabled(id));
    const bool *setting = id == ConstrainContinuityItem ? m_pConstrainContinuity
                          : id == ConstrainTensionItem  ? m_pConstrainTension
                          : id == ConstrainBiasItem     ? m_pConstrainBias
                                                        : nullptr;
    if (setting || id == FilledItem) {
      action->setCheckable(true);
      // Filled shows the picked curve's flag, and stays unchecked when no valid curve index was
      // picked.
      action->setChecked(setting ? Constraint(setting)
                                 : m_pSketch && m_Curve >= 0 && m_Curve < m_pSketch->m_Curves.GetSize() &&
                                       (m_pSketch->m_Curves.GetAt(m_Curve)->flags & SSketchCurve::Filled));
    }
    if (id == NormalizeBiasItem || id == ConstrainBiasItem)
      menu.addSeparator();
  }
  // The menu lives on the stack, so this connection ends with it.
  connect(&menu, &QMenu::triggered, this, [this](QAction *action) { OnMenuItem(action->data().toInt()); });
  menu.exec(QCursor::pos());
}

void ZnxBezierTool::OnMenuItem(int id) {
  switch (id) {
  // Constraint items need no pick and return at once.
  case ConstrainContinuityItem:
    Toggle(kContinuityKey, m_pConstrainContinuity);
    return;
  case ConstrainTensionItem:
    Toggle(kTensionKey, m_pConstrainTension);
    return;
  case ConstrainBiasItem:
    Toggle(kBiasKey, m_pConstrainBias);
    return;
  default:
    break;
  }
  // Only on the pick's own sketch, while it is still selected and shaped as
  // it was picked.
  if (!m_pSketch || m_pSketch != SelectedSketch() || !PickHolds() || !IsEnabled(id))
    return;
  const bool anchorPicked = m_PointIndex == SSketchBezier::Start || m_PointIndex == SSketchBezier::End;
  // Only the normalize items, whose ids run up to NormalizeBiasItem, take a keyless pre-state;
  // ChangeTopology takes its own state.
  std::unique_ptr<ZnxSketchState> before = id <= NormalizeBiasItem ? StateOfKeylessSketch() : nullptr;
  switch (id) {
  case NormalizeContinuityItem:
    NormalizeContinuity(PickedJoint(), anchorPicked);
    break;
  case NormalizeTensionItem:
    NormalizeTension(PickedJoint(), anchorPicked);
    break;
  case NormalizeBiasItem:
    NormalizeBias(PickedJoint());
    break;
  default:
    ChangeTopology(id);
    return;
  }
  ZnUpdateLocker lock(0);
  KeyShape(std::move(before));
}

void ZnxBezierTool::ChangeTopology(int id) {
  ZnxSketch &sketch = *m_pSketch;
  ZnxSketchGeometry *geometry = sketch.GetGeometry();
  if (!geometry)
    return;
  ZnUpdateLocker lock(0);
  // The state is taken before any change. It is inserted only on success; otherwise the unique_ptr
  // frees it.
  auto state = std::make_unique<ZnxSketchState>(&sketch);
  bool changed = false;
  const bool both = m_pBezier && m_pNeighbour;
  // With the Start anchor picked, the neighbour ends at the anchor and so precedes the picked
  // segment, which is why it is passed first.
  const bool atStart = m_PointIndex == SSketchBezier::Start;
  switch (id) {
  case AddPointItem:
    changed = geometry->SplitSegment(m_Segment, m_Param);
    break;
  case DeletePointItem:
    if (both)
      changed = atStart ? geometry->DeletePoint(m_NeighbourSegment, m_Segment)
                        : geometry->DeletePoint(m_Segment, m_NeighbourSegment);
    else
      changed = geometry->DeleteEndPoint(m_Curve, m_pBezier ? m_Segment : m_NeighbourSegment);
    break;
  case DeleteCurveItem:
    changed = geometry->DeleteCurve(m_Curve);
    break;
  case BreakItem:
    if (both)
      changed = atStart ? geometry->BreakAtPoint(m_Curve, m_NeighbourSegment, m_Segment)
                        : geometry->BreakAtPoint(m_Curve, m_Segment, m_NeighbourSegment);
    else
      changed = geometry->BreakAtParameter(m_Curve, m_Segment, m_Param);
    break;
  case WeldItem:
    changed = geometry->Weld(m_Weld[0].curve, m_Weld[0].segment, m_Weld[0].point, m_Weld[1].curve,
                             m_Weld[1].segment, m_Weld[1].point);
    break;
  case FilledItem:
    // Toggles the flag directly. IsEnabled required m_Curve, and PickHolds confirmed the curve
    // count is unchanged.
    sketch.m_Curves.GetAt(m_Curve)->flags ^= SSketchCurve::Filled;
    changed = true;
    break;
  default:
    break;
  }
  // A refused operation leaves no empty undo step.
  if (!changed)
    return;
  ZnContext::GetHistory()->Insert(state.release(), kLabel);
  // The fill is not animated.
  if (id != FilledItem)
    znx::sketchtool::StoreShape(sketch);
}
