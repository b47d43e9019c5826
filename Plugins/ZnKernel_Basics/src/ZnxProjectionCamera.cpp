/*
 * Implements the behaviour both projection cameras share. OnRead points each value at its
 * channel's data or at a default, then evaluates once at time 0. OnTransform applies translation
 * and then the inverse yaw-pitch-roll rotation. ApplyProjection builds the projection from the
 * subclass's GetExtents and MultiplyProjection, shifted by the pixel and eye offsets. It then sets
 * the view to the inverse of the camera's placement, gathered from its parent and itself. The
 * perspective and orthographic cameras differ only in their extents and in using glFrustum or
 * glOrtho.
 */
#include "ZnxProjectionCamera.h"

#include <GL/gl.h>

#include <cmath>

#include "CEBData.h"
#include "ZnMatrix.h"
#include "ZnxOrthographicCamera.h"
#include "ZnxPerspectiveCamera.h"
#include "internal/Channels.h"

namespace {

// The default camera's values, for channels that a record lacks.
const double kDefaultAspect = 768.0 / 576.0;
const double kDefaultClipping[2] = {0.01, 40.0};
const double kDefaultFieldOfView = 40.0 * 0.017453292519943295;
const double kDefaultFocus = 1.0;
const double kDefaultTranslation[3] = {0.0, 0.0, 5.0};
const double kDefaultRotation[3] = {0.0, 0.0, 0.0};

// A null channel value falls back, so every m_p pointer stays non-null and Aspect, FieldOfView and
// Near read without checks.
const double *OrDefault(const double *value, const double *fallback) { return value ? value : fallback; }

} // namespace

// Until a record is read, the camera draws as the default camera.
ZnxProjectionCamera::ZnxProjectionCamera(uint32_t classId)
    : m_pAspect(&kDefaultAspect), m_pFieldOfView(&kDefaultFieldOfView), m_pClipping(kDefaultClipping), m_pFocus(&kDefaultFocus),
      m_ClassId(classId), m_pTranslation(kDefaultTranslation), m_pRotation(kDefaultRotation) {}

ZnxProjectionCamera::~ZnxProjectionCamera() = default;

void ZnxProjectionCamera::LookUpChannels() {
  using znx::ChannelValue;
  // The last argument is how many doubles the channel must hold: 1 for scalars, 2 for near and
  // far, 3 for vectors.
  m_pAspect = OrDefault(ChannelValue<double>(*this, 1799, CEBData::TypeF64, 1), &kDefaultAspect);
  m_pClipping = OrDefault(ChannelValue<double>(*this, 1801, CEBData::TypeF64, 2), kDefaultClipping);
  m_pFieldOfView = OrDefault(ChannelValue<double>(*this, 1800, CEBData::TypeF64, 1), &kDefaultFieldOfView);
  m_pFocus = OrDefault(ChannelValue<double>(*this, 1802, CEBData::TypeF64, 1), &kDefaultFocus);
  m_pTranslation = OrDefault(ChannelValue<double>(*this, 1792, CEBData::TypeF64, 3), kDefaultTranslation);
  m_pRotation = OrDefault(ChannelValue<double>(*this, 1793, CEBData::TypeF64, 3), kDefaultRotation);
}

bool ZnxProjectionCamera::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnCameraNode::OnRead(parser, flags))
    return false;
  LookUpChannels();
  OnUpdate(0.0f, 0);
  return true;
}

void ZnxProjectionCamera::OnTransform(uint32_t flags) {
  if (!(flags & 0x4))
    return;
  glTranslated(m_pTranslation[0], m_pTranslation[1], m_pTranslation[2]);
  ZnMatrix rotation;
  // The rotation is multiplied after the translation, so it turns about the translated origin.
  rotation.RotateYPRInverse(m_pRotation[0], m_pRotation[1], m_pRotation[2]);
  glMultMatrixd(rotation.GetMatrix());
}

void ZnxProjectionCamera::OnDraw(uint32_t flags) {
  if (flags & 0x20)
    m_Label.Draw(GetName().GetView());
}

void ZnxProjectionCamera::ApplyProjection(double pixelDx, double pixelDy, double eyeDx, double eyeDy,
                                          unsigned long mode) {
  // In mode 1 the projection matrix is left as it is.
  if (mode != 1) {
    const Extents e = GetExtents();
    const double zNear = m_pClipping[0], zFar = m_pClipping[1];
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    double dx = 0.0, dy = 0.0;
    // An empty viewport has no pixels to shift by.
    if (viewport[2] != 0 && viewport[3] != 0) {
      // Scales the eye offset from the focus distance to the near plane; a focus of 0 or less
      // ignores the eye offset. With near 0.01 and focus 1, an eyeDx of 0.1 moves the frustum by
      // -0.001.
      const double lens = *m_pFocus > 0.0 ? zNear / *m_pFocus : 0.0;
      dx = -((e.right - e.left) * pixelDx / viewport[2] + eyeDx * lens);
      dy = -((e.top - e.bottom) * pixelDy / viewport[3] + eyeDy * lens);
    }
    glMatrixMode(GL_PROJECTION);
    MultiplyProjection(e.left + dx, e.right + dx, e.bottom + dy, e.top + dy, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
  }
  // The view is rebuilt from identity: the eye shift first, then the inverse placement.
  glLoadIdentity();
  glTranslated(-eyeDx, -eyeDy, 0.0);

  // The camera's place in the scene, through all of its ancestors.
  ZnMatrix world;
  // The placement is built on a pushed matrix and read back, so the view under construction is
  // untouched.
  glPushMatrix();
  glLoadIdentity();
  if (ZnNode *parent = GetParent()) {
    parent->TransformParent(0x44);
    parent->OnTransform(0x44);
  }
  OnTransform(0x44);
  glGetDoublev(GL_MODELVIEW_MATRIX, world);
  glPopMatrix();
  // A placement that cannot be undone (a scale of 0 above the camera) leaves
  // the view at the scene's origin.
  if (world.Invert())
    glMultMatrixd(world.GetMatrix());
}

ZnxProjectionCamera::Extents ZnxPerspectiveCamera::GetExtents() const {
  // The half height at the near plane is tan(fov/2)·near. The defaults give tan(20°)·0.01 ≈
  // 0.00364 high and 0.00485 wide.
  const double top = std::tan(FieldOfView() * 0.5) * Near();
  const double right = top * Aspect();
  return {-right, right, -top, top};
}

void ZnxPerspectiveCamera::MultiplyProjection(double left, double right, double bottom, double top, double zNear,
                                              double zFar) const {
  glFrustum(left, right, bottom, top, zNear, zFar);
}

ZnxProjectionCamera::Extents ZnxOrthographicCamera::GetExtents() const {
  // The half height is 3·fov in scene units, so the default 0.698 rad gives 2.09 high and 2.79
  // wide.
  const double top = FieldOfView() * 3.0;
  const double right = top * Aspect();
  return {-right, right, -top, top};
}

void ZnxOrthographicCamera::MultiplyProjection(double left, double right, double bottom, double top, double zNear,
                                               double zFar) const {
  glOrtho(left, right, bottom, top, zNear, zFar);
}
