/*
 * Helpers that the interactive tools call. They find a node's channel of doubles, read it and key
 * it at the time manager's current time, wrap angles, test whether an axis faces the view, and map
 * points through the current OpenGL projection and viewport with pxwResolveCoordinates.
 * DoubleChannel is the guard for ReadValue and WriteKey, which themselves read or write count
 * doubles unchecked. DragLock pairs one opening of the update lock with one closing through its
 * m_Open flag, and its destructor closes a lock that is still open.
 */
#include "internal/ToolSupport.h"

#include "CEBData.h"
#include "ZnContext.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnNode.h"
#include "ZnTimeMgr.h"
#include "ZnUpdateLocker.h"
#include "pxwCoordinates.h"

#include <GL/gl.h>

#include <cmath>

namespace znxtools {

ZnInterpolator *DoubleChannel(ZnNode *node, uint32_t logicalId, uint32_t count) {
  if (!node)
    return nullptr;
  ZnInterpolator *channel = node->GetRecord().Find(logicalId);
  // Both the input type and the count must match. A translation keyed as two doubles is refused
  // when count is 3, so later reads and writes of 3 doubles stay inside the key's buffer.
  if (!channel || channel->GetInputType() != CEBData::TypeF64 || channel->GetInputDim() != count)
    return nullptr;
  return channel;
}

float CurrentTime() {
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  // Without a time manager the tools read and key at time 0.
  return time ? time->GetAbs() : 0.0f;
}

void ReadValue(ZnInterpolator *channel, float time, double *value) { channel->EvaluateInput(time, value); }

void WriteKey(ZnInterpolator *channel, float time, double *value) {
  // A key already at exactly this time is changed in place and announced through OnChanged, so a
  // second key is never added at the same time.
  if (ZnKeyframeItem *item = channel->GetItem(time)) {
    item->GetO()->SetDataC(value);
    channel->OnChanged(item);
  } else {
    // Add runs the insertion hook with the new key as first and last, and
    // releases a key it refuses.
    channel->Add(channel->NewC(value, time));
  }
  // The output is rebuilt and then evaluated at time, so the written value shows in the output
  // without waiting for a time change.
  channel->MakeOutputData();
  channel->SetOutputDataE(time);
}

// Only one turn of 360 is added or taken, so inputs within one turn of the range come back into
// it: 190 gives -170 and -200 gives 160.
double WrapDegrees(double d) {
  if (d > 180.0)
    d -= 360.0;
  else if (d < -180.0)
    d += 360.0;
  return d;
}

bool Facing(const ZnMatrix &m, int axis) {
  // The axis is the three doubles starting at element 4 * axis. Its z part over its length is the
  // cosine to the view direction, and above 0.98 (about 11.5 degrees off z) counts as edge-on.
  const double *v = m.GetMatrix() + 4 * axis;
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // The negated test also rejects a NaN length, not only a zero one.
  if (!(length > 0.0))
    return false;
  return std::fabs(v[2]) / length <= 0.98;
}

ZnMatrix CurrentProjection() {
  double m[16];
  glGetDoublev(GL_PROJECTION_MATRIX, m);
  return ZnMatrix(m);
}

void CurrentViewport(int32_t viewport[4]) {
  GLint v[4];
  glGetIntegerv(GL_VIEWPORT, v);
  for (int i = 0; i < 4; ++i)
    viewport[i] = v[i];
}

bool Resolve(const ZnMatrix &w, uint32_t mode, double &x, double &y, double &z) {
  ZnMatrix inverse = w;
  // The inverse is required even in project mode, so a singular w fails whatever the mode.
  if (!inverse.Invert())
    return false;
  int32_t viewport[4];
  CurrentViewport(viewport);
  // Working copies are used so that x, y and z stay untouched on every failure path.
  double rx = x, ry = y, rz = z;
  const ZnMatrix &m = mode == PXW_RESOLVE_PROJECT ? w : inverse;
  if (!pxwResolveCoordinates(&rx, &ry, &rz, m.GetMatrix(), viewport, mode))
    return false;
  if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(rz))
    return false;
  x = rx;
  y = ry;
  z = rz;
  return true;
}

void DragLock::Open() {
  // The early return stops a second Open during the same drag from making another locker.
  if (m_Open)
    return;
  ZnUpdateLocker keep(ZnUpdateLocker::m_KeepOpen);
  m_Open = true;
}

void DragLock::Close() {
  if (!m_Open)
    return;
  // m_Open is cleared before the closing locker is made, so a repeated Close, including the one in
  // the destructor, returns early.
  m_Open = false;
  ZnUpdateLocker close(ZnUpdateLocker::m_CloseOnly);
}

} // namespace znxtools
