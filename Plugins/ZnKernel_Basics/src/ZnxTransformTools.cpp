/*
 * Mouse and key handlers for the tools that move, turn, scale or set the pivot of one selected
 * node. A left press calls BeginDrag, which takes the single selected node's channel, opens the
 * lock and records an undo step. Each left-down move reads the channel at the current time, maps
 * the cursor with Resolve into a frame built from the projection and the node's matrices, and
 * writes a key. The release closes the lock. The axis buttons, shared per tool class, decide which
 * components a drag changes, and any failed mapping or non-finite value ends the drag through
 * EndDrag.
 */
#include "ZnxTransformTools.h"

#include "CEBSignal.h"
#include "ZnButton.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframeRangeState.h"
#include "ZnNode.h"
#include "ZnRecord.h"
#include "ZnSelectionMgr.h"
#include "pxwCoordinates.h"
#include "pxwDrawState.h"

#include <GL/gl.h>

#include <cmath>

using namespace znxtools;

namespace {

constexpr uint32_t kX = 1, kY = 2, kZ = 4;

// Axis buttons live until the process ends: the tool-bar may still hold
// them while the plug-in's other objects go.
ZnxAxisButtons MakeButtons(int count) {
  // Value-initialized, so slots at or above count stay null; the scale tool asks for two, leaving
  // its z slot null.
  ZnxAxisButtons buttons{};
  for (int i = 0; i < count; ++i) {
    buttons[i] = new ZnButton("");
  }
  return buttons;
}

// A null slot counts as locked, so a missing button never adds an axis.
bool Free(ZnButton *button) { return button && !button->IsPushed(); }

// Pushed (locked) states of the x, y and z buttons.
void SetLocked(ZnxAxisButtons &buttons, bool x, bool y, bool z) {
  // True pushes the button and locks that axis; a null slot is skipped.
  const bool locked[3] = {x, y, z};
  for (int i = 0; i < 3; ++i)
    if (buttons[i])
      buttons[i]->SetPushed(locked[i]);
}

ZnMatrix LocalMatrix(ZnNode *node) {
  // A parentless node is framed against the identity.
  if (!node) {
    ZnMatrix identity;
    identity.IdentityMatrix();
    return identity;
  }
  return *node->GetLocalMatrix();
}

// The negated "Pivot point" value at time; zero without that channel.
ZnVector3d PivotPosition(ZnNode *node, float time) {
  ZnInterpolator *pivot = DoubleChannel(node, kPivotPoint, 3);
  if (!pivot)
    return ZnVector3d(0.0, 0.0, 0.0);
  double value[3];
  ReadValue(pivot, time, value);
  // Negated, so a stored pivot of (1, 2, 0) gives (-1, -2, 0), the offset by which the rotate and
  // scale frames are translated.
  return ZnVector3d(-value[0], -value[1], -value[2]);
}

bool AllFinite(const double *value, int count) {
  // Guards every key write, so a NaN or infinite component ends the drag instead of reaching the
  // channel.
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(value[i]))
      return false;
  return true;
}

} // namespace

// --- ZnxDragTool ---------------------------------------------------------------

ZnxDragTool::ZnxDragTool() {
  // Both handlers stay connected for the tool's life, and their ids are kept so that the
  // destructor disconnects exactly these two.
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  m_ToolSignalId = selection->OnToolUnSelectConnectSignal(
      new CEBSignalM<ZnxDragTool, ZnTool *>(this, &ZnxDragTool::OnToolUnSelect, 0));
  m_NodeSignalId = selection->OnNodeUnSelectConnectSignal(
      new CEBSignalM<ZnxDragTool, ZnNode *>(this, &ZnxDragTool::OnNodeUnSelect, 0));
}

ZnxDragTool::~ZnxDragTool() {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->OnToolUnSelectDisconnectSignalById(m_ToolSignalId);
  selection->OnNodeUnSelectDisconnectSignalById(m_NodeSignalId);
}

void ZnxDragTool::CancelDrag() {
  // Closing the lock is what separates this from EndDrag, which leaves it open.
  m_Lock.Close();
  m_pNode = nullptr;
  m_pInterpolator = nullptr;
}

ZnNode *ZnxDragTool::SelectedNode() {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  // Null for no selection or for several nodes, even when the manager also reports a single node.
  return selection->GetMultipleNodes()->GetSize() == 1 ? selection->GetSingleNode() : nullptr;
}

bool ZnxDragTool::BeginDrag(uint32_t logicalId, const char *label, float time) {
  // A press while a drag is under way (its release was lost) ends that one.
  CancelDrag();
  ZnNode *node = SelectedNode();
  // When no channel comes back, nothing is opened and the press is ignored.
  ZnInterpolator *channel = DoubleChannel(node, logicalId, 3);
  if (!channel)
    return false;
  m_Lock.Open();
  // The channel's keyframe state at the press time is recorded under the label before this drag
  // writes any key.
  ZnContext::GetHistory()->Insert(new ZnKeyframeRangeState(channel, time), label);
  m_pNode = node;
  m_pInterpolator = channel;
  return true;
}

void ZnxDragTool::EndDrag() {
  // The lock stays open, so later left-down moves, which need m_pNode, are ignored until the
  // release closes it.
  m_pNode = nullptr;
  m_pInterpolator = nullptr;
}

void ZnxDragTool::ReleaseDrag() { CancelDrag(); }

void ZnxDragTool::OnToolUnSelect(ZnTool *tool, uintptr_t) {
  // Unselecting another tool leaves this drag running.
  if (tool == this)
    CancelDrag();
}

void ZnxDragTool::OnNodeUnSelect(ZnNode *node, uintptr_t) {
  // A null node never matches, even when no drag is under way and m_pNode is null.
  if (node && node == m_pNode)
    CancelDrag();
}

// --- ZnxTranslateTool ----------------------------------------------------------

ZnxAxisButtons &ZnxTranslateTool::Buttons() {
  // Built on the first call, never freed, and shared by every translate tool.
  static ZnxAxisButtons buttons = MakeButtons(3);
  return buttons;
}

bool ZnxTranslateTool::OnKey(uint32_t flags, uint32_t key) {
  if (!(flags & m_KeyPressed))
    return false;
  ZnxAxisButtons &b = Buttons();
  switch (key) {
  // These three keys each leave one axis free and lock the other two.
  case 120: SetLocked(b, false, true, true); break;
  case 121: SetLocked(b, true, false, true); break;
  case 122: SetLocked(b, true, true, false); break;
  // These three each lock the axis that the matching key above leaves free, and free the other
  // two.
  case 88: SetLocked(b, true, false, false); break;
  case 89: SetLocked(b, false, true, false); break;
  case 90: SetLocked(b, false, false, true); break;
  default: break;
  }
  // Returns false whatever the key, including keys that changed the buttons.
  return false;
}

ZnMatrix ZnxTranslateTool::Frame(const double *value) const {
  // Starts from the parent's matrix and moves to the channel value, so the frame's origin is the
  // node's translated position.
  ZnMatrix w = CurrentProjection() * LocalMatrix(m_pNode->GetParent());
  w.Translate(ZnVector3d(value[0], value[1], value[2]));
  return w;
}

bool ZnxTranslateTool::OnMouse(uint32_t flags, double x, double y) {
  ZnxAxisButtons &b = Buttons();
  // When x and y are both free, z is left out even if it is free; a free z joins only a single
  // free x or y, or stands alone. With all three free the axes are x and y.
  m_Axes = (Free(b[0]) ? kX : 0) | (Free(b[1]) ? kY : 0);
  if (Free(b[2]) && (m_Axes & (kX | kY)) != (kX | kY))
    m_Axes |= kZ;
  if (flags & m_LeftPressed)
    return Press(x, y);
  if (flags & m_LeftDown)
    return m_pNode ? Move(x, y) : false;
  if (flags & m_LeftReleased)
    ReleaseDrag();
  return false;
}

bool ZnxTranslateTool::Press(double x, double y) {
  const float time = CurrentTime();
  if (!BeginDrag(kTranslation, "Translate", time))
    return false;
  const ZnMatrix parent = LocalMatrix(m_pNode->GetParent());
  // One bit for each axis for which Facing holds in the parent's frame; a plane is usable only
  // when both its axes have bits.
  m_Facing = (Facing(parent, 0) ? kX : 0) | (Facing(parent, 1) ? kY : 0) | (Facing(parent, 2) ? kZ : 0);
  double value[3];
  ReadValue(m_pInterpolator, time, value);
  const ZnMatrix w = Frame(value);
  struct Plane {
    uint32_t axes;
    uint32_t mode;
    double *anchor;
  };
  const Plane planes[3] = {{kX | kY, PXW_RESOLVE_OBJECT_Z, m_AnchorXY},
                           {kX | kZ, PXW_RESOLVE_SIDE_Y, m_AnchorXZ},
                           {kY | kZ, PXW_RESOLVE_SIDE_X, m_AnchorYZ}};
  for (const Plane &plane : planes) {
    // A plane whose axes do not both face keeps its old anchor, and Move does not use it.
    if ((m_Facing & plane.axes) != plane.axes)
      continue;
    double px = x, py = y, pz = 0.0;
    // A usable plane that cannot be resolved ends the drag, and the lock stays open until the
    // release.
    if (!Resolve(w, plane.mode, px, py, pz)) {
      EndDrag();
      return false;
    }
    plane.anchor[0] = px;
    plane.anchor[1] = py;
  }
  m_LastX = x;
  m_LastY = y;
  return false;
}

bool ZnxTranslateTool::Move(double x, double y) {
  const float time = CurrentTime();
  double value[3];
  ReadValue(m_pInterpolator, time, value);
  const ZnMatrix w = Frame(value);
  const bool xy = (m_Facing & (kX | kY)) == (kX | kY);
  const bool xz = (m_Facing & (kX | kZ)) == (kX | kZ);
  const bool yz = (m_Facing & (kY | kZ)) == (kY | kZ);
  // The cursor in each usable plane: xy gives (x, y), xz (x, z), yz (z, y).
  double pXY[2] = {0, 0}, pXZ[2] = {0, 0}, pYZ[2] = {0, 0};
  // Returns true for an unusable plane, so only a failed resolve of a usable one ends the drag.
  const auto map = [&](bool usable, uint32_t mode, double *out) {
    if (!usable)
      return true;
    double px = x, py = y, pz = 0.0;
    if (!Resolve(w, mode, px, py, pz))
      return false;
    out[0] = px;
    out[1] = py;
    return true;
  };
  if (!map(xy, PXW_RESOLVE_OBJECT_Z, pXY) || !map(xz, PXW_RESOLVE_SIDE_Y, pXZ) ||
      !map(yz, PXW_RESOLVE_SIDE_X, pYZ)) {
    EndDrag();
    return false;
  }
  double next[3] = {value[0], value[1], value[2]};
  // Frame is rebuilt from the current value, so each cursor point is relative to the node's
  // present position. Adding its distance from the press-time anchor therefore gives the
  // press-time position plus the cursor's displacement on the plane, and repeated moves do not
  // pile up.
  for (int axis = 0; axis < 3; ++axis) {
    const uint32_t bit = 1u << axis;
    if (!(m_Axes & bit))
      continue;
    // x comes from the xy plane when it is usable, else from xz; y from xy, else yz; z from xz,
    // else yz.
    if (axis == 0 && (xy || xz)) {
      next[0] += xy ? pXY[0] - m_AnchorXY[0] : pXZ[0] - m_AnchorXZ[0];
    } else if (axis == 1 && (xy || yz)) {
      next[1] += xy ? pXY[1] - m_AnchorXY[1] : pYZ[1] - m_AnchorYZ[1];
    } else if (axis == 2 && (xz || yz)) {
      next[2] += xz ? pXZ[1] - m_AnchorXZ[1] : pYZ[0] - m_AnchorYZ[0];
    } else if (m_Axes == bit) {
      // No plane holds the axis: push the node along the line of sight.
      double px = 0.0, py = 0.0, pz = 0.0;
      if (!Resolve(w, PXW_RESOLVE_PROJECT, px, py, pz)) {
        EndDrag();
        return false;
      }
      // 0.0001 of window depth for each unit of vertical cursor motion since the last event, so 50
      // units shift it by 0.005.
      pz += 0.0001 * (y - m_LastY);
      if (!Resolve(w, PXW_RESOLVE_WINDOW_DEPTH, px, py, pz)) {
        EndDrag();
        return false;
      }
      const double point[3] = {px, py, pz};
      // Only the resolved point's component on this axis is added.
      next[axis] += point[axis];
    }
  }
  if (!AllFinite(next, 3)) {
    EndDrag();
    return false;
  }
  m_LastX = x;
  m_LastY = y;
  WriteKey(m_pInterpolator, time, next);
  return true;
}

// --- ZnxRotateTool -------------------------------------------------------------

ZnxAxisButtons &ZnxRotateTool::Buttons() {
  // Three buttons, built once and shared by every rotate tool.
  static ZnxAxisButtons buttons = MakeButtons(3);
  return buttons;
}

bool ZnxRotateTool::OnKey(uint32_t flags, uint32_t key) {
  if (!(flags & m_KeyPressed))
    return false;
  // One key leaves only z free; the other locks z and frees x and y.
  if (key == 122)
    SetLocked(Buttons(), true, true, false);
  else if (key == 90)
    SetLocked(Buttons(), false, false, true);
  return false;
}

bool ZnxRotateTool::OnMouse(uint32_t flags, double x, double y) {
  ZnxAxisButtons &b = Buttons();
  // A free z takes over and turning is then about z alone; otherwise each free x or y is used.
  m_Axes = Free(b[2]) ? kZ : ((Free(b[0]) ? kX : 0) | (Free(b[1]) ? kY : 0));
  if (flags & m_LeftPressed)
    return Press(x, y);
  if (flags & m_LeftDown)
    return m_pNode ? Move(x, y) : false;
  if (flags & m_LeftReleased)
    ReleaseDrag();
  return false;
}

bool ZnxRotateTool::CursorAngle(double x, double y, double *angle) const {
  // The node's own matrix, moved to its pivot and scaled by the reciprocal of its scale channel,
  // so the angle is taken around the pivot.
  ZnMatrix w = CurrentProjection() * LocalMatrix(m_pNode);
  w.Translate(m_Pivot);
  w.Scale(m_ReciprocalScale);
  double px = x, py = y, pz = 0.0;
  if (!Resolve(w, PXW_RESOLVE_OBJECT_Z, px, py, pz))
    return false;
  // A cursor exactly on the pivot has no direction and so no angle.
  if (px == 0.0 && py == 0.0)
    return false;
  *angle = std::atan2(py, px) * kRadToDeg;
  return true;
}

bool ZnxRotateTool::Press(double x, double y) {
  const float time = CurrentTime();
  if (!BeginDrag(kRotation, "Rotate", time))
    return false;
  m_Pivot = PivotPosition(m_pNode, time);
  // Without a scale channel the reciprocal stays (1, 1, 1).
  m_ReciprocalScale = ZnVector3d(1.0, 1.0, 1.0);
  if (ZnInterpolator *scale = DoubleChannel(m_pNode, kScale, 3)) {
    double value[3];
    ReadValue(scale, time, value);
    m_ReciprocalScale = ZnVector3d(1.0 / value[0], 1.0 / value[1], 1.0 / value[2]);
  }
  // A zero scale has no reciprocal: the node cannot be turned by the cursor.
  const double reciprocal[3] = {m_ReciprocalScale.x, m_ReciprocalScale.y, m_ReciprocalScale.z};
  if (!AllFinite(reciprocal, 3) || !CursorAngle(x, y, &m_StartAngle)) {
    EndDrag();
    return false;
  }
  m_LastX = x;
  m_LastY = y;
  return false;
}

bool ZnxRotateTool::Move(double x, double y) {
  const float time = CurrentTime();
  double value[3];
  ReadValue(m_pInterpolator, time, value);
  if (m_Axes & kZ) {
    double angle = 0.0;
    if (!CursorAngle(x, y, &angle)) {
      EndDrag();
      return false;
    }
    // The press angle is never updated, so each move subtracts from the value read now the
    // WrapDegrees-wrapped difference between it and the cursor's present angle.
    value[2] -= WrapDegrees(m_StartAngle - angle);
  } else {
    // Raw cursor motion since the last event: x growing by 10 subtracts 10 from the first
    // component.
    if (m_Axes & kX)
      value[0] -= x - m_LastX;
    if (m_Axes & kY)
      value[1] -= y - m_LastY;
  }
  if (!AllFinite(value, 3)) {
    EndDrag();
    return false;
  }
  m_LastX = x;
  m_LastY = y;
  WriteKey(m_pInterpolator, time, value);
  return true;
}

// --- ZnxScaleTool --------------------------------------------------------------

ZnxAxisButtons &ZnxScaleTool::Buttons() {
  // Only x and y buttons; the z slot stays null.
  static ZnxAxisButtons buttons = MakeButtons(2);
  return buttons;
}

bool ZnxScaleTool::OnKey(uint32_t flags, uint32_t key) {
  if (!(flags & m_KeyPressed))
    return false;
  // The first two keys each leave just one of x and y free; the third frees both.
  if (key == 120)
    SetLocked(Buttons(), false, true, false);
  else if (key == 121)
    SetLocked(Buttons(), true, false, false);
  else if (key == 90)
    SetLocked(Buttons(), false, false, false);
  return false;
}

bool ZnxScaleTool::OnMouse(uint32_t flags, double x, double y) {
  ZnxAxisButtons &b = Buttons();
  // z is never an axis here, and Move changes only the first two components.
  m_Axes = (Free(b[0]) ? kX : 0) | (Free(b[1]) ? kY : 0);
  if (flags & m_LeftPressed)
    return Press(x, y);
  if (flags & m_LeftDown)
    return m_pNode ? Move(flags, x, y) : false;
  if (flags & m_LeftReleased)
    ReleaseDrag();
  return false;
}

bool ZnxScaleTool::Press(double x, double y) {
  const float time = CurrentTime();
  if (!BeginDrag(kScale, "Scale", time))
    return false;
  const ZnMatrix local = LocalMatrix(m_pNode);
  // Only x and y facing are checked, and Move works only when both hold.
  m_Facing = (Facing(local, 0) ? kX : 0) | (Facing(local, 1) ? kY : 0);
  m_Pivot = PivotPosition(m_pNode, time);
  if (m_Facing == (kX | kY)) {
    ZnMatrix w = CurrentProjection() * local;
    w.Translate(m_Pivot);
    double px = x, py = y, pz = 0.0;
    if (!Resolve(w, PXW_RESOLVE_OBJECT_Z, px, py, pz)) {
      EndDrag();
      return false;
    }
    m_Anchor[0] = px;
    m_Anchor[1] = py;
    // Grabbed at the pivot itself: no factor can be measured.
    if (px == 0.0 && py == 0.0)
      m_Facing = 0;
  }
  m_LastX = x;
  m_LastY = y;
  return false;
}

bool ZnxScaleTool::Move(uint32_t flags, double x, double y) {
  const float time = CurrentTime();
  ZnMatrix w = CurrentProjection() * LocalMatrix(m_pNode);
  w.Translate(m_Pivot);
  // Returns without ending the drag, so the node stays held but unchanged.
  if (m_Facing != (kX | kY))
    return false;
  double px = x, py = y, pz = 0.0;
  if (!Resolve(w, PXW_RESOLVE_OBJECT_Z, px, py, pz)) {
    EndDrag();
    return false;
  }
  double value[3];
  ReadValue(m_pInterpolator, time, value);
  const double ax = m_Anchor[0], ay = m_Anchor[1];
  const auto sign = [](double v) { return v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0; };
  // With either shift key and both axes free, scale is uniform. The factor is the ratio of the
  // cursor's and the anchor's distances from the pivot: anchor (2, 1) and cursor (4, 2) give f =
  // sqrt(20 / 5) = 2, doubling both components. A cursor on the other side of an axis from the
  // anchor flips that component's sign.
  if ((flags & (m_Shift | m_RightShift)) && (m_Axes & (kX | kY)) == (kX | kY)) {
    const double f = std::sqrt((px * px + py * py) / (ax * ax + ay * ay));
    // An anchor on an axis has no sign to mirror by: that axis keeps its scale.
    if (f != 0.0 && px != 0.0 && py != 0.0) {
      if (ax != 0.0)
        value[0] = f * sign(px * ax) * value[0];
      if (ay != 0.0)
        value[1] = f * sign(py * ay) * value[1];
    }
  } else {
    // Otherwise each free axis is multiplied by the cursor-to-anchor ratio on it: anchor x 2 and
    // cursor x -1 multiply x by -0.5, mirroring it. A zero on either side leaves that axis alone.
    if ((m_Axes & kX) && px != 0.0 && ax != 0.0)
      value[0] *= px / ax;
    if ((m_Axes & kY) && py != 0.0 && ay != 0.0)
      value[1] *= py / ay;
  }
  if (!AllFinite(value, 3)) {
    EndDrag();
    return false;
  }
  m_LastX = x;
  m_LastY = y;
  WriteKey(m_pInterpolator, time, value);
  return true;
}

// --- ZnxSetPivotTool -----------------------------------------------------------

bool ZnxSetPivotTool::OnKey(uint32_t, uint32_t) { return false; }

bool ZnxSetPivotTool::MapCursor(double x, double y) {
  const ZnMatrix w = CurrentProjection() * LocalMatrix(m_pNode);
  // The depth starts from the point's third component, which this tool never changes, so the point
  // moves within one plane of the node's frame.
  double px = x, py = y, pz = m_Point[2];
  if (!Resolve(w, PXW_RESOLVE_OBJECT_Z, px, py, pz))
    return false;
  m_Point[0] = px;
  m_Point[1] = py;
  return true;
}

bool ZnxSetPivotTool::OnMouse(uint32_t flags, double x, double y) {
  if (flags & m_LeftPressed) {
    // Only a node whose shader channel holds a shader gets a pivot.
    ZnNode *node = SelectedNode();
    void *shader = node ? node->GetRecord().GetOutputData(kShader) : nullptr;
    if (!shader || !*static_cast<void **>(shader) || !DoubleChannel(node, kPivotPoint, 3)) {
      CancelDrag();
      return false;
    }
    // The pivot is read and written at time 0, not at the current time.
    if (BeginDrag(kPivotPoint, "Set pivot", 0.0f) && !MapCursor(x, y))
      EndDrag();
    return false;
  }
  if (flags & m_LeftDown) {
    // A failed mapping ends the drag, and the point keeps its last mapped place.
    if (m_pNode && !MapCursor(x, y))
      EndDrag();
    return false;
  }
  if (flags & m_LeftReleased) {
    // Only x and y of the pivot are replaced, negated to match PivotPosition, so a point at (3,
    // -1) stores (-3, 1) with z as read at time 0.
    if (m_pNode && MapCursor(x, y)) {
      double value[3];
      ReadValue(m_pInterpolator, 0.0f, value);
      value[0] = -m_Point[0];
      value[1] = -m_Point[1];
      if (AllFinite(value, 3))
        WriteKey(m_pInterpolator, 0.0f, value);
    }
    // Runs whether or not a key was written, and so always closes the lock.
    ReleaseDrag();
  }
  return false;
}

void ZnxSetPivotTool::OnDraw(uint32_t) {
  if (!m_pNode)
    return;
  // Depth testing is off so the point shows through the geometry; the attribute push keeps the
  // caller's depth test and point size.
  glPushAttrib(GL_POINT_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // Replaces the model-view matrix with the node's local matrix, so m_Point is drawn in the node's
  // frame; the matrix push and pop keep the caller's matrix.
  glLoadMatrixd(LocalMatrix(m_pNode).GetMatrix());
  pxwPushColor();
  glPointSize(5.0f);
  glColor4d(0.0, 0.0, 1.0, 0.8);
  glBegin(GL_POINTS);
  glVertex3dv(m_Point);
  glEnd();
  pxwPopColor();
  glPopMatrix();
  glPopAttrib();
}
