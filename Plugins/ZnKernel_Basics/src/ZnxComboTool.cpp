/*
 * A placement tool that draws a frame of handles around the single selected node and, on a press,
 * picks the handle under the cursor through GL selection mode; the handle name becomes m_Mode.
 * OnMouse looks the mode up in kDispatch and forwards the press, drag and release to a cached
 * translate, rotate, scale, set-pivot or select tool, sending that row's key code before the press
 * and another after the left release. UpdateExtents sizes m_Half so the frame stays about 40
 * pixels half-wide on screen, and HandleFrame and DrawHandles read it; PickHandle reruns
 * DrawHandles through a pick matrix. A tool-unselect signal, connected in the constructor and
 * dropped in the destructor, cancels a forwarded drag and returns the tool to idle.
 */
#include "ZnxComboTool.h"

#include "CEBSignal.h"
#include "CEBSurface.h"
#include "ZnContext.h"
#include "ZnImage.h"
#include "ZnNode.h"
#include "ZnRecord.h"
#include "ZnSelectionMgr.h"
#include "ZnToolMgr.h"
#include "ZnVector3d.h"
#include "ZnxTransformTools.h"
#include "internal/ToolSupport.h"
#include "pxwCoordinates.h"
#include "pxwDrawState.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace znxtools;

namespace {

// Class and channel ids that FitToImage follows: image node, then its shader, then the shader's
// image channel.
constexpr uint32_t kImageNode = 2053, kImageShader = 2050, kImageChannel = 1805;

// Handle names are distinct powers of two above the three special modes. Because PickHandle keeps
// the largest name hit, overlapping hits resolve upward: a press on a corner point inside the body
// quad yields kCorners (128), not kBody (4).
constexpr uint32_t kBody = 4, kHorizontal = 8, kVertical = 16, kSides = 32, kEnds = 64, kCorners = 128,
                   kTurn = 256, kPivot = 512, kCircle = 1024;

// The square root of two, the radius through the unit square's corners, which places the circle
// and the turn points.
constexpr double kRoot2 = 1.4142135623730951;
// The frame's half size on screen, in pixels.
constexpr double kScreenHalf = 40.0;

// One row per mode: the tool that receives the mouse, a key code sent before a press is forwarded,
// and a key code sent after a left release (0 sends nothing).
struct Dispatch {
  uint32_t mode;
  uint32_t tool;
  uint32_t pressKey; // 0: none
  uint32_t releaseKey;
};

// m_Idle has no row, so Find returns null and OnMouse forwards nothing while idle. A press that
// hits no handle still drives the rotate tool.
constexpr Dispatch kDispatch[] = {
    {ZnxComboTool::m_Selection, kSelectTool, 0, 0},
    {ZnxComboTool::m_NoHandle, kRotateTool, 122, 0},
    {kBody, kTranslateTool, 90, 90},
    {kHorizontal, kTranslateTool, 120, 90},
    {kVertical, kTranslateTool, 121, 90},
    {kSides, kScaleTool, 120, 90},
    {kEnds, kScaleTool, 121, 90},
    {kCorners, kScaleTool, 90, 0},
    {kTurn, kRotateTool, 90, 122},
    {kPivot, kSetPivotTool, 0, 0},
    {kCircle, kTranslateTool, 122, 90},
};

// Linear scan that returns the first row whose mode matches.
const Dispatch *Find(uint32_t mode) {
  for (const Dispatch &d : kDispatch)
    if (d.mode == mode)
      return &d;
  return nullptr;
}

ZnNode *SelectedNode() {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  // A node is returned only when exactly one is selected; with none or several, nothing is drawn
  // or picked.
  return selection->GetMultipleNodes()->GetSize() == 1 ? selection->GetSingleNode() : nullptr;
}

// The first word of a channel's output as an object; null when none.
CEBFactoryObject *OutputObject(ZnUnknown *object, uint32_t logicalId) {
  // Reads the first pointer-sized word of the output data as an object pointer.
  void *output = object ? object->GetRecord().GetOutputData(logicalId) : nullptr;
  return output ? *static_cast<CEBFactoryObject **>(output) : nullptr;
}

bool ProjectOrigin(ZnNode *node, const ZnMatrix &projection, double *window) {
  // Projects the node's local origin; window receives x, y and depth.
  const ZnMatrix w = projection * *node->GetLocalMatrix();
  double x = 0.0, y = 0.0, z = 0.0;
  if (!Resolve(w, PXW_RESOLVE_PROJECT, x, y, z))
    return false;
  window[0] = x;
  window[1] = y;
  window[2] = z;
  return true;
}

// Window pixels to normalised device coordinates.
ZnMatrix WindowOrtho(const int32_t *viewport) {
  // The viewport is x, y, width, height. Example: {0, 0, 800, 600} gives v[0] = 2/800 and v[12] =
  // -1, so x = 0 maps to -1 and x = 800 maps to 1.
  const double l = viewport[0], r = l + viewport[2], b = viewport[1], t = b + viewport[3];
  ZnMatrix m;
  m.IdentityMatrix();
  double *v = m;
  v[0] = 2.0 / (r - l);
  v[5] = 2.0 / (t - b);
  v[10] = -1.0;
  v[12] = -(r + l) / (r - l);
  v[13] = -(t + b) / (t - b);
  return m;
}

void LoadProjection(const ZnMatrix &projection, const ZnMatrix *pick) {
  glMatrixMode(GL_PROJECTION);
  // The pick matrix is multiplied on the left so that only the region around the cursor survives
  // the projection.
  glLoadMatrixd(pick ? (*pick * projection).GetMatrix() : projection.GetMatrix());
  glMatrixMode(GL_MODELVIEW);
}

// The name is loaded only while picking; the points are drawn either way.
void Points(uint32_t name, bool pick, std::initializer_list<std::pair<double, double>> points) {
  if (pick)
    glLoadName(name);
  glBegin(GL_POINTS);
  for (const auto &[x, y] : points)
    glVertex2d(x, y);
  glEnd();
}

// A 32-segment polygon, or a filled fan when the mode asks for one.
void Circle(double cx, double cy, double radius, GLenum mode) {
  glBegin(mode);
  for (int i = 0; i < 32; ++i) {
    const double a = i * 2.0 * M_PI / 32.0;
    glVertex2d(cx + radius * std::cos(a), cy + radius * std::sin(a));
  }
  glEnd();
}

} // namespace

ZnxComboTool::ZnxComboTool() {
  // The id is kept so the destructor can disconnect this exact connection.
  m_ToolSignalId = ZnContext::GetSelectionMgr()->OnToolUnSelectConnectSignal(
      new CEBSignalM<ZnxComboTool, ZnTool *>(this, &ZnxComboTool::OnToolUnSelect, 0));
}

ZnxComboTool::~ZnxComboTool() { ZnContext::GetSelectionMgr()->OnToolUnSelectDisconnectSignalById(m_ToolSignalId); }

void ZnxComboTool::OnToolUnSelect(ZnTool *tool, uintptr_t) {
  // Unselect signals for other tools, or while idle, change nothing.
  if (tool != this || m_Mode == m_Idle)
    return;
  // The drag handed on ends with this tool.
  if (const Dispatch *d = Find(m_Mode))
    if (auto *drag = dynamic_cast<ZnxDragTool *>(ZnContext::GetToolMgr()->GetCachedTool(d->tool)))
      drag->CancelDrag();
  m_Mode = m_Idle;
}

ZnMatrix ZnxComboTool::HandleFrame(ZnNode *node) const {
  // The unit square ±1 drawn in this frame becomes the handle frame: the local matrix, translated
  // by the negated pivot point, then scaled by m_Half in x and y.
  ZnMatrix frame = *node->GetLocalMatrix();
  if (ZnInterpolator *pivot = DoubleChannel(node, kPivotPoint, 3)) {
    double value[3];
    ReadValue(pivot, CurrentTime(), value);
    frame.Translate(ZnVector3d(-value[0], -value[1], -value[2]));
  }
  frame.Scale(ZnVector3d(m_Half[0], m_Half[1], 1.0));
  return frame;
}

void ZnxComboTool::UpdateExtents(ZnNode *node, const ZnMatrix &projection) {
  // Pixels per unit of the node's x axis at its origin.
  double origin[3];
  if (!ProjectOrigin(node, projection, origin))
    return;
  const ZnMatrix w = projection * *node->GetLocalMatrix();
  double x = 1.0, y = 0.0, z = 0.0;
  if (!Resolve(w, PXW_RESOLVE_PROJECT, x, y, z))
    return;
  // Screen distance from the projected origin to the projected point (1, 0, 0). Example: at 80
  // pixels per unit, the larger axis gets a half size of 40 / 80 = 0.5 units.
  const double pixels = std::hypot(x - origin[0], y - origin[1]);
  // A zero, negative or non-finite distance keeps the previous m_Half.
  if (!(pixels > 0.0) || !std::isfinite(pixels))
    return;
  double sx = 1.0, sy = 1.0;
  if (ZnInterpolator *scale = DoubleChannel(node, kScale, 3)) {
    double value[3];
    ReadValue(scale, CurrentTime(), value);
    sx = std::fabs(value[0]);
    sy = std::fabs(value[1]);
  }
  // Example: with scale 2 and 0.1 at 80 pixels per unit, the x half size is 0.5 × 1 and the y half
  // size is 0.5 × max(0.05, 0.1) = 0.05.
  const double larger = std::max(sx, sy);
  if (!(larger > 0.0) || !std::isfinite(larger))
    return;
  // A flat axis keeps a frame that can still be grabbed.
  m_Half[0] = kScreenHalf / pixels * std::max(sx / larger, 0.1);
  m_Half[1] = kScreenHalf / pixels * std::max(sy / larger, 0.1);
}

void ZnxComboTool::DrawHandles(ZnNode *node, const ZnMatrix &projection, const ZnMatrix *pick) {
  int32_t viewport[4];
  CurrentViewport(viewport);
  const ZnMatrix window = WindowOrtho(viewport);
  double origin[3] = {0, 0, 0};
  // Also taken when the origin cannot be projected at all.
  if (!ProjectOrigin(node, projection, origin) || origin[2] <= 0.0 || origin[2] >= 1.0) {
    // Behind the eye or past the far plane: one circle at the window's centre.
    LoadProjection(window, pick);
    glLoadIdentity();
    if (pick)
      glLoadName(kCircle);
    // Picked as it is drawn: a press inside the circle but off its line hits
    // no handle.
    Circle(viewport[0] + viewport[2] / 2.0, viewport[1] + viewport[3] / 2.0, 20.0, GL_LINE_LOOP);
    return;
  }

  LoadProjection(projection, pick);
  glLoadMatrixd(HandleFrame(node).GetMatrix());
  if (pick)
    glLoadName(kBody);
  // When picking, the body is a filled quad so a press anywhere inside it names kBody; for display
  // it is only an outline.
  glBegin(pick ? GL_QUADS : GL_LINE_LOOP);
  glVertex2d(-1, -1);
  glVertex2d(1, -1);
  glVertex2d(1, 1);
  glVertex2d(-1, 1);
  glEnd();
  // The circle is drawn only for display and carries no name, so it is never picked.
  if (!pick)
    Circle(0, 0, kRoot2, GL_LINE_LOOP);
  Points(kSides, pick, {{-1, 0}, {1, 0}});
  Points(kEnds, pick, {{0, 1}, {0, -1}});
  Points(kCorners, pick, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
  Points(kTurn, pick, {{-kRoot2, 0}, {kRoot2, 0}, {0, -kRoot2}, {0, kRoot2}});
  // The pivot point appears only on nodes with a three-double pivot channel; the colour switches
  // to blue for it and back to the yellow OnDraw set.
  if (DoubleChannel(node, kPivotPoint, 3)) {
    if (!pick)
      glColor4d(0.0, 0.0, 1.0, 0.8);
    Points(kPivot, pick, {{0, 0}});
    if (!pick)
      glColor4d(1.0, 1.0, 0.0, 0.8);
  }

  LoadProjection(window, pick);
  glLoadIdentity();
  // The axis lines grow with the viewport. Example: 800 × 600 gives 0.00005 × 1,000,000 = 50
  // pixels to each side of the origin.
  const double length = 0.00005 * (double(viewport[2]) * viewport[2] + double(viewport[3]) * viewport[3]);
  if (pick)
    glLoadName(kHorizontal);
  glBegin(GL_LINES);
  glVertex2d(origin[0] - length, origin[1]);
  glVertex2d(origin[0] + length, origin[1]);
  glEnd();
  if (pick)
    glLoadName(kVertical);
  glBegin(GL_LINES);
  glVertex2d(origin[0], origin[1] - length);
  glVertex2d(origin[0], origin[1] + length);
  glEnd();

  // An origin outside the viewport: an arrow at the border pointing at it.
  const double left = viewport[0], bottom = viewport[1], right = left + viewport[2], top = bottom + viewport[3];
  if (origin[0] < left || origin[0] > right || origin[1] < bottom || origin[1] > top) {
    const double cx = (left + right) / 2, cy = (bottom + top) / 2;
    const double dx = origin[0] - cx, dy = origin[1] - cy;
    // reach scales the offset from the centre so it meets the nearer border; a zero offset on one
    // axis leaves that axis unbounded. Example: viewport 0..800 × 0..600 with the origin at (1200,
    // 300) gives dx = 800, reach = 0.5 and the tip at (800, 300).
    const double reach = std::min(dx != 0 ? (right - left) / 2 / std::fabs(dx) : 1e300,
                                  dy != 0 ? (top - bottom) / 2 / std::fabs(dy) : 1e300);
    const double tipX = cx + dx * reach, tipY = cy + dy * reach;
    const double distance = std::hypot(dx, dy);
    // distance is nonzero here, because an origin outside the viewport cannot lie at its centre.
    const double ux = dx / distance, uy = dy / distance;
    // The arrow is picked as the body, so dragging it translates the node.
    if (pick)
      glLoadName(kBody);
    glBegin(GL_TRIANGLES);
    glVertex2d(tipX, tipY);
    // The base corners sit 10 pixels back along the direction and 7.07 pixels to either side of
    // it.
    glVertex2d(tipX - 10 * ux - 7.07 * uy, tipY - 10 * uy + 7.07 * ux);
    glVertex2d(tipX - 10 * ux + 7.07 * uy, tipY - 10 * uy - 7.07 * ux);
    glEnd();
  }
}

uint32_t ZnxComboTool::PickHandle(ZnNode *node, double x, double y) {
  int32_t viewport[4];
  CurrentViewport(viewport);
  const ZnMatrix projection = CurrentProjection();
  double modelview[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  // Frame sizes update only in modes below 32 (idle, selection, no handle, body, horizontal,
  // vertical). During scale, rotate, pivot or circle drags the frame keeps the size it had when
  // the drag began.
  if (m_Mode < 32)
    UpdateExtents(node, projection);
  ZnMatrix pick;
  // The pick region is 9 × 9 pixels around the cursor.
  pick.PickMatrix(x, y, 9, 9, viewport[0], viewport[1], viewport[2], viewport[3]);
  std::vector<uint32_t> buffer(256);
  glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0);
  // Point size 5 matches the drawn points, so their pick area equals what is seen.
  glPushAttrib(GL_POINT_BIT);
  glPointSize(5.0f);
  DrawHandles(node, projection, &pick);
  glPopAttrib();
  // DrawHandles leaves both matrices changed, so the ones saved above are restored before leaving
  // select mode.
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(projection.GetMatrix());
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(modelview);
  // GL returns a negative count on buffer overflow, in which case the loop is skipped and no
  // handle is hit.
  const GLint count = glRenderMode(GL_RENDER);
  uint32_t best = 0;
  std::size_t position = 0;
  // Each hit record holds a name count, two depth words and then the names; a truncated record
  // ends the scan.
  for (GLint i = 0; i < count; ++i) {
    if (position + 3 > buffer.size())
      break;
    const uint32_t names = buffer[position];
    if (names > buffer.size() - position - 3)
      break;
    for (uint32_t n = 0; n < names; ++n)
      best = std::max(best, buffer[position + 3 + n]);
    position += names + 3;
  }
  // A hit that carries only the initial pushed 0, or no hit at all, becomes m_NoHandle.
  return best >= kBody && best <= kCircle ? best : m_NoHandle;
}

void ZnxComboTool::OnDraw(uint32_t flags) {
  ZnNode *node = SelectedNode();
  if (!node)
    return;
  const ZnMatrix projection = CurrentProjection();
  double modelview[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  if (m_Mode < 32)
    UpdateExtents(node, projection);
  // Depth testing is switched off so the handles show over the scene; colour and point state are
  // restored afterwards.
  glPushAttrib(GL_POINT_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  pxwPushColor();
  glPointSize(5.0f);
  glColor4d(1.0, 1.0, 0.0, 0.8);
  DrawHandles(node, projection, nullptr);
  pxwPopColor();
  glPopAttrib();
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(projection.GetMatrix());
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(modelview);
  // During a pivot drag, the set-pivot tool also draws its own feedback.
  if (m_Mode == kPivot)
    if (ZnTool *pivot = ZnContext::GetToolMgr()->GetCachedTool(kSetPivotTool))
      pivot->OnDraw(flags);
}

bool ZnxComboTool::OnMouse(uint32_t flags, double x, double y) {
  const bool press = flags & (m_LeftPressed | m_RightPressed);
  // Only a press while idle chooses a mode; later events keep the mode it chose. Ctrl with either
  // button selects, otherwise the handle under the cursor decides, and with no single node the
  // press falls to m_NoHandle.
  if (press && m_Mode == m_Idle) {
    if (flags & (m_Ctrl | m_RightCtrl)) {
      m_Mode = m_Selection;
    } else {
      ZnNode *node = SelectedNode();
      m_Mode = node ? PickHandle(node, x, y) : m_NoHandle;
    }
  }
  bool result = false;
  const Dispatch *d = Find(m_Mode);
  ZnTool *tool = d ? ZnContext::GetToolMgr()->GetCachedTool(d->tool) : nullptr;
  if (tool) {
    if (press) {
      uint32_t key = d->pressKey;
      // Shift on a body drag sends 122 in place of the row's 90.
      if (m_Mode == kBody && (flags & (m_Shift | m_RightShift)))
        key = 122;
      if (key)
        tool->OnKey(m_KeyPressed, key);
    }
    // In selection mode only left press, left release and right press reach the select tool.
    const uint32_t passed =
        m_Mode == m_Selection ? flags & (m_LeftPressed | m_LeftReleased | m_RightPressed) : flags;
    result = tool->OnMouse(passed, x, y);
    if ((flags & m_LeftReleased) && d->releaseKey)
      tool->OnKey(m_KeyPressed, d->releaseKey);
  }
  // Any release returns the tool to idle; in selection mode a right press does so at once.
  if ((flags & (m_LeftReleased | m_RightReleased)) || (m_Mode == m_Selection && (flags & m_RightPressed)))
    m_Mode = m_Idle;
  return result;
}

bool ZnxComboTool::FitToImage() {
  ZnNode *node = SelectedNode();
  if (!node || !node->IsDerivedFrom(kImageNode))
    return false;
  CEBFactoryObject *shader = OutputObject(node, kShader);
  if (!shader || !shader->IsDerivedFrom(kImageShader))
    return false;
  auto *image = dynamic_cast<ZnImage *>(OutputObject(dynamic_cast<ZnUnknown *>(shader), kImageChannel));
  CEBSurface *surface = image ? image->GetSurface() : nullptr;
  ZnTool *scale = ZnContext::GetToolMgr()->GetCachedTool(kScaleTool);
  if (!surface || !scale)
    return false;
  ZnMatrix local = *node->GetLocalMatrix();
  double *m = local;
  // Scales the first two columns of the column-major local matrix by the surface size over 128.
  // Example: a 256-wide surface doubles the x axis.
  for (int r = 0; r < 4; ++r) {
    m[r] *= surface->GetWidth() / 128.0;
    m[4 + r] *= surface->GetHeight() / 128.0;
  }
  // The corner (-0.5, -0.5) of the scaled frame is projected to the window, and a press, drag and
  // release are replayed there through the scale tool.
  double x = -0.5, y = -0.5, z = 0.0;
  if (!Resolve(CurrentProjection() * local, PXW_RESOLVE_PROJECT, x, y, z))
    return false;
  scale->OnMouse(m_LeftPressed, x, y);
  scale->OnMouse(m_LeftDown, 0.0, 0.0);
  scale->OnMouse(m_LeftReleased, 0.0, 0.0);
  return false;
}

bool ZnxComboTool::OnKey(uint32_t flags, uint32_t key) {
  // A press of key code 102 or 70 fits the node to its image; other keys reach the select tool
  // only in selection mode.
  if ((flags & m_KeyPressed) && (key == 102 || key == 70))
    return FitToImage();
  if (m_Mode == m_Selection)
    if (ZnTool *select = ZnContext::GetToolMgr()->GetCachedTool(kSelectTool))
      return select->OnKey(flags, key);
  return false;
}
