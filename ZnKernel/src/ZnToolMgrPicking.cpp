// The tool manager's picking passes and coordinate mapping.
#include "ZnToolMgr.h"

#include "CEBFactoryObject.h"
#include "ZnCameraNode.h"
#include "ZnNode.h"
#include "ZnSceneNode.h"
#include "ZnVector3d.h"
#include "pxwCoordinates.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

constexpr double MaxDepth = 4294967295.0;

// Applies the chain of transformations of a node: its ancestors' (the
// root's first) and then its own, composing matrices only.
void ApplyChain(ZnNode *node) {
  constexpr uint32_t MatrixOnly = 0x44;
  if (ZnNode *parent = node->GetParent()) {
    parent->TransformParent(MatrixOnly);
    parent->OnTransform(MatrixOnly);
  }
  node->OnTransform(MatrixOnly);
}

} // namespace

StToolMgrSelection *ZnToolMgr::Select(double x, double y, double width, double height, ZnPickFunc callback,
                                      uintptr_t data) {
  // Without a select buffer OpenGL would write hits through a null pointer.
  if (!m_pSelectBuffer || !callback)
    return nullptr;
  UpdateSelection(x, y, width, height, callback, data);
  return m_pNearestSelection;
}

void ZnToolMgr::ClearSelection() {
  m_SelectionArray.RemoveAll(false);
  m_pNearestSelection = nullptr;
  m_ModelviewMatrix.IdentityMatrix();
  m_ProjectionMatrix.IdentityMatrix();
  m_PickX = 0.0;
  m_PickY = 0.0;
}

void ZnToolMgr::UpdateSelection(double x, double y, double width, double height, ZnPickFunc callback,
                                uintptr_t data) {
  ClearSelection();
  m_PickNames.clear();
  m_PickNameOf.clear();
  m_PickX = x;
  m_PickY = y;

  glSelectBuffer(static_cast<GLsizei>(m_SelectBufferSize), m_pSelectBuffer.get());
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(m_NoPickName);

  // The matrices are saved by value, so the pass adds nothing to the depth of
  // the matrix stacks (the callbacks may need all of it).
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLdouble savedModelview[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, savedModelview);
  callback(x, y, width, height, 2, data);
  glGetDoublev(GL_MODELVIEW_MATRIX, m_ModelviewMatrix);

  glMatrixMode(GL_PROJECTION);
  GLdouble savedProjection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, savedProjection);
  callback(x, y, width, height, 3, data);
  glGetDoublev(GL_PROJECTION_MATRIX, m_ProjectionMatrix);
  glLoadIdentity();
  gluPickMatrix(x, y, width, height, viewport);
  glMultMatrixd(m_ProjectionMatrix);

  glMatrixMode(GL_MODELVIEW);
  callback(x, y, width, height, 1, data);

  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(savedProjection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(savedModelview);
  glPopName();

  // A negative count: the buffer was too small for all hits, so none is
  // trusted.
  const GLint count = glRenderMode(GL_RENDER);
  uint32_t position = 0;
  for (GLint i = 0; i < count; ++i) {
    if (position + 3 > m_SelectBufferSize)
      break;
    auto *hit = reinterpret_cast<StToolMgrSelection *>(m_pSelectBuffer.get() + position);
    if (hit->m_Count > m_SelectBufferSize - position - 3)
      break;
    m_SelectionArray.AddLast(hit);
    position += hit->m_Count + 3;
  }

  // The smallest minimum depth wins; among equal depths the later record.
  uint32_t best = 0xFFFFFFFF;
  for (int32_t i = 0; i < m_SelectionArray.GetSize(); ++i) {
    StToolMgrSelection *hit = m_SelectionArray.GetAt(i);
    if (hit->m_Count != 0 && hit->m_MinDepth <= best) {
      m_pNearestSelection = hit;
      best = hit->m_MinDepth;
    }
  }
}

uint32_t ZnToolMgr::GetPickName(CEBFactoryObject *object) {
  if (!object)
    return m_NoPickName;
  // A pass that is not the manager's own (a tool's) keeps the numbering, so
  // the address may belong to an object that died since it was named: a new
  // object there gets a name of its own.
  if (auto found = m_PickNameOf.find(object); found != m_PickNameOf.end()) {
    if (m_PickNames[found->second].id == object->GetId())
      return found->second;
    m_PickNameOf.erase(found);
  }
  const auto name = static_cast<uint32_t>(m_PickNames.size());
  m_PickNames.push_back({object, object->GetId()});
  m_PickNameOf.emplace(object, name);
  return name;
}

CEBFactoryObject *ZnToolMgr::GetPickObject(uint32_t name) const {
  if (name >= m_PickNames.size())
    return nullptr;
  const PickEntry &entry = m_PickNames[name];
  // Only a live object answers: the pointer may be dangling since the pass,
  // or a new object may stand at the same address (the id tells them apart).
  const CEBPtrArray<CEBFactoryObject> &live = *CEBFactoryObject::GetArray();
  if (live.FindFirst(entry.object) < 0 || entry.object->GetId() != entry.id)
    return nullptr;
  return entry.object;
}

CEBFactoryObject *ZnToolMgr::GetPickObject(const StToolMgrSelection *hit) const {
  return hit ? GetPickObject(hit->GetDeepestName()) : nullptr;
}

void ZnToolMgr::GetObjectCoordinates(double *x, double *y, double *z, double wx, double wy, double depth,
                                     ZnMatrix *modelview) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  ZnMatrix product = m_ProjectionMatrix * (modelview ? *modelview : m_ModelviewMatrix);
  double rx = wx, ry = wy, rz = depth;
  // A singular product cannot be undone: the window point comes back as is.
  if (product.Invert())
    pxwResolveCoordinates(&rx, &ry, &rz, product, viewport, PXW_RESOLVE_WINDOW_DEPTH);
  *x = rx;
  *y = ry;
  *z = rz;
}

void ZnToolMgr::GetObjectCoordinates(double *x, double *y, double *z, double depth, ZnMatrix *modelview) {
  GetObjectCoordinates(x, y, z, m_PickX, m_PickY, depth, modelview);
}

void ZnToolMgr::GetMinObjectCoordinates(StToolMgrSelection *hit, double *x, double *y, double *z, double wx,
                                        double wy, ZnMatrix *modelview) {
  if (hit)
    GetObjectCoordinates(x, y, z, wx, wy, hit->m_MinDepth / MaxDepth, modelview);
}

void ZnToolMgr::GetMinObjectCoordinates(StToolMgrSelection *hit, double *x, double *y, double *z,
                                        ZnMatrix *modelview) {
  GetMinObjectCoordinates(hit, x, y, z, m_PickX, m_PickY, modelview);
}

void ZnToolMgr::GetMaxObjectCoordinates(StToolMgrSelection *hit, double *x, double *y, double *z, double wx,
                                        double wy, ZnMatrix *modelview) {
  if (hit)
    GetObjectCoordinates(x, y, z, wx, wy, hit->m_MaxDepth / MaxDepth, modelview);
}

void ZnToolMgr::GetMaxObjectCoordinates(StToolMgrSelection *hit, double *x, double *y, double *z,
                                        ZnMatrix *modelview) {
  GetMaxObjectCoordinates(hit, x, y, z, m_PickX, m_PickY, modelview);
}

void ZnToolMgr::GetAvgObjectCoordinates(StToolMgrSelection *hit, double *x, double *y, double *z, double wx,
                                        double wy, ZnMatrix *modelview) {
  // In floating point: the sum of two depths near the top overflows 32 bits.
  if (hit)
    GetObjectCoordinates(x, y, z, wx, wy,
                         (static_cast<double>(hit->m_MinDepth) + static_cast<double>(hit->m_MaxDepth)) / 2.0 /
                             MaxDepth,
                         modelview);
}

void ZnToolMgr::GetAvgObjectCoordinates(StToolMgrSelection *hit, double *x, double *y, double *z,
                                        ZnMatrix *modelview) {
  GetAvgObjectCoordinates(hit, x, y, z, m_PickX, m_PickY, modelview);
}

bool ZnToolMgr::TransformViewport(ZnCameraNode *camera, int32_t x, int32_t y, ZnNode *node, ZnVector3d *out) {
  if (!camera || !node || !out)
    return false;
  GLint mode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  ApplyChain(camera);
  GLdouble values[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, values);
  ZnMatrix view(values);
  const bool invertible = view.Invert();
  if (invertible) {
    glLoadMatrixd(view);
    ApplyChain(node);
    glGetDoublev(GL_MODELVIEW_MATRIX, values);
  }
  glPopMatrix();
  glMatrixMode(static_cast<GLenum>(mode));
  if (!invertible)
    return false;

  GLdouble projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLdouble wx = 0.0, wy = 0.0, depth = 0.0;
  if (gluProject(0.0, 0.0, 0.0, values, projection, viewport, &wx, &wy, &depth) != GL_TRUE)
    return false;
  GLdouble ox = 0.0, oy = 0.0, oz = 0.0;
  if (gluUnProject(x, y, depth, values, projection, viewport, &ox, &oy, &oz) != GL_TRUE)
    return false;
  out->x = ox;
  out->y = oy;
  out->z = oz;
  return true;
}

void ZnToolMgr::SelectNodeFunc(double, double, double, double, uint32_t phase, uintptr_t data) {
  auto *node = reinterpret_cast<ZnNode *>(data);
  if (!node)
    return;
  if (phase == 2)
    glLoadMatrixd(*node->GetLocalMatrix());
  else if (phase == 1)
    node->OnDraw(2);
}

void ZnToolMgr::SelectSceneFunc(double, double, double, double, uint32_t phase, uintptr_t data) {
  auto *scene = reinterpret_cast<ZnSceneNode *>(data);
  if (scene && phase == 1)
    scene->Draw(nullptr, 2);
}

void ZnToolMgr::SelectPlaneFunc(double, double, double, double, uint32_t phase, uintptr_t data) {
  auto *node = reinterpret_cast<ZnNode *>(data);
  if (!node)
    return;
  if (phase == 2) {
    glLoadMatrixd(*node->GetLocalMatrix());
    return;
  }
  if (phase != 1)
    return;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLdouble projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  // Window corners go back into object space on the plane z = 0, so the
  // product of the projection (with the pick matrix) and the node's matrix
  // is inverted, as for every window-to-object conversion.
  ZnMatrix product = ZnMatrix(projection) * *node->GetLocalMatrix();
  if (!product.Invert())
    return;
  const double vx = viewport[0], vy = viewport[1], vw = viewport[2], vh = viewport[3];
  const double corners[4][2] = {{vx, vy}, {vx + vw, vy}, {vx + vw, vy + vh}, {vx, vy + vh}};
  double points[4][3];
  for (int i = 0; i < 4; ++i) {
    points[i][0] = corners[i][0];
    points[i][1] = corners[i][1];
    points[i][2] = 0.0;
    // Seen edge-on the plane meets no window point.
    if (!pxwResolveCoordinates(&points[i][0], &points[i][1], &points[i][2], product, viewport,
                               PXW_RESOLVE_OBJECT_Z))
      return;
  }
  glBegin(GL_QUADS);
  for (const auto &point : points)
    glVertex3d(point[0], point[1], 0.0);
  glEnd();
}
