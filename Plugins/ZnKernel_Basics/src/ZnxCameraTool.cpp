/*
 * Drives the selected camera from the keyboard and mouse, writing keys at the current time. On its
 * first press, each held movement key opens a ZnKeyframeRangeState in m_Pending. Any other key
 * event commits all open states as one history step. A left press starts a drag on the rotation
 * channel, dragging turns its third angle by the change of angle round the viewport centre, and
 * release ends the drag.
 */
#include "ZnxCameraTool.h"

#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframeRangeState.h"
#include "ZnNode.h"
#include "ZnVector3d.h"

#include <cmath>

using namespace znxtools;

ZnxCameraTool::ZnxCameraTool() = default;

ZnxCameraTool::~ZnxCameraTool() = default;

double &ZnxCameraTool::Step() {
  static double step = 0.04;
  return step;
}

bool ZnxCameraTool::OnKey(uint32_t flags, uint32_t key) {
  if (flags & m_KeyPressed) {
    // The step starts at 0.04. Key 107 doubles it up to 1.28, since 0.64 is the last value below
    // 1.0, and key 109 halves it down to 0.00125, since 0.0025 is the last value above 0.002.
    if (key == 107) {
      if (Step() < 1.0)
        Step() *= 2.0;
      return false;
    }
    if (key == 109) {
      if (Step() > 0.002)
        Step() /= 2.0;
      return false;
    }
    if (key >= 33 && key <= 40)
      return MoveKey(key);
  }
  // Reached by releases and by presses of any other key, so letting go of a held key closes the
  // burst and commits its undo states.
  CommitPending();
  return false;
}

bool ZnxCameraTool::MoveKey(uint32_t key) {
  ZnNode *camera = SelectedNode();
  if (!camera)
    return false;
  // Keys 35 and 36 change the field of view; the other movement keys move along the camera's axes
  // and also need the rotation channel.
  const bool fov = key == 35 || key == 36;
  ZnInterpolator *channel = fov ? DoubleChannel(camera, kFieldOfView, 1) : DoubleChannel(camera, kTranslation, 3);
  ZnInterpolator *rotation = DoubleChannel(camera, kRotation, 3);
  if (!channel || (!fov && !rotation))
    return false;
  const float time = CurrentTime();
  // Index key - 33 runs 0 to 7. The state is created only on the first press, so repeats of a held
  // key stay in one undo step.
  std::unique_ptr<ZnKeyframeRangeState> &pending = m_Pending[key - 33];
  if (!pending)
    pending = std::make_unique<ZnKeyframeRangeState>(channel, time);

  if (fov) {
    double value = 0.0;
    ReadValue(channel, time, &value);
    // With step 0.04 each press changes the field of view by 0.4, down for key 35 and up for key
    // 36.
    value += (key == 35 ? -10.0 : 10.0) * Step();
    WriteKey(channel, time, &value);
    return true;
  }
  double angles[3];
  ReadValue(rotation, time, angles);
  const double a = angles[0] * kDegToRad, b = angles[1] * kDegToRad, c = angles[2] * kDegToRad;
  // f is the viewing direction built from the first two angles in radians, u is the up vector
  // turned by the third angle, and r below is their cross product f x u.
  ZnVector3d f(std::sin(a) * std::cos(b), std::sin(b), -std::cos(a) * std::cos(b));
  ZnVector3d u(-std::sin(c) * std::cos(a) - std::sin(a) * std::sin(b) * std::cos(c), std::cos(b) * std::cos(c),
               std::sin(b) * std::cos(a) * std::cos(c) - std::sin(a) * std::sin(c));
  f.Normalize();
  u.Normalize();
  const ZnVector3d r(f.y * u.z - f.z * u.y, f.z * u.x - f.x * u.z, f.x * u.y - f.y * u.x);
  ZnVector3d d(0.0, 0.0, 0.0);
  double sign = 1.0;
  // Key 33 moves along -f, 34 along f, 37 along -r, 39 along r, 38 along u, and 40, the default
  // case, along -u.
  switch (key) {
  case 33: d = f, sign = -1.0; break;
  case 34: d = f; break;
  case 37: d = r, sign = -1.0; break;
  case 38: d = u; break;
  case 39: d = r; break;
  default: d = u, sign = -1.0; break;
  }
  double value[3];
  ReadValue(channel, time, value);
  value[0] += sign * Step() * d.x;
  value[1] += sign * Step() * d.y;
  value[2] += sign * Step() * d.z;
  WriteKey(channel, time, value);
  return true;
}

void ZnxCameraTool::CommitPending() {
  bool any = false;
  for (std::unique_ptr<ZnKeyframeRangeState> &state : m_Pending) {
    if (!state)
      continue;
    ZnContext::GetHistory()->Insert(state.release());
    any = true;
  }
  if (any)
    ZnContext::GetHistory()->Commit("Camera tool");
}

bool ZnxCameraTool::OnMouse(uint32_t flags, double x, double y) {
  int32_t viewport[4];
  CurrentViewport(viewport);
  // Offsets are measured from the viewport centre, and the half sizes use integer division, so a
  // width of 801 puts the centre 400 past the left edge.
  const double ox = x - (viewport[0] + viewport[2] / 2);
  const double oy = y - (viewport[1] + viewport[3] / 2);
  if (flags & m_LeftPressed) {
    // The start offset is recorded only when BeginDrag succeeds.
    if (BeginDrag(kRotation, "Rotate", CurrentTime())) {
      m_LastOffset[0] = ox;
      m_LastOffset[1] = oy;
    }
    return false;
  }
  if (flags & m_LeftDown) {
    if (!m_pNode)
      return false;
    const float time = CurrentTime();
    double value[3];
    ReadValue(m_pInterpolator, time, value);
    // On the lines through the centre the angle jumps: that event turns nothing.
    if (ox != 0.0 && oy != 0.0)
      value[2] -= WrapDegrees((std::atan2(m_LastOffset[1], m_LastOffset[0]) - std::atan2(oy, ox)) * kRadToDeg);
    // The key is written even when no turn was added. For a last offset of (10, 0) and a new one
    // of (10, 10), atan2 goes from 0 to 45 degrees and the third angle grows by 45.
    WriteKey(m_pInterpolator, time, value);
    m_LastOffset[0] = ox;
    m_LastOffset[1] = oy;
    return true;
  }
  if (flags & m_LeftReleased)
    ReleaseDrag();
  return false;
}
