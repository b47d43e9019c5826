#pragma once

#include <cstdint>

#include "ZnCameraNode.h"
#include "internal/CameraLabel.h"

// What the perspective and orthographic cameras share: the channels of their
// record (aspect ratio, clipping planes, field of view, focus, translation,
// rotation), the view transformation from their place in the tree, and the
// name label. The class id given at construction tells the plain camera from
// its edit variant.
class ZnxProjectionCamera : public ZnCameraNode {
public:
  explicit ZnxProjectionCamera(uint32_t classId);
  ~ZnxProjectionCamera() override;

  uint32_t GetClassId() override { return m_ClassId; }
  // Evaluates every channel at time 0 after the lookup. A channel missing
  // from the record, or of another shape, gives the default camera's value.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // Placement only (translation, then rotation), with the matrix bit (4).
  void OnTransform(uint32_t flags) override;
  // The name, with bit 0x20.
  void OnDraw(uint32_t flags) override;
  // Mode 1 keeps the projection matrix and sets only the view.
  void ApplyProjection(double pixelDx, double pixelDy, double eyeDx, double eyeDy, unsigned long mode) override;

protected:
  struct Extents {
    double left, right, bottom, top;
  };
  // Half extents of the view volume at the near plane (perspective) or in
  // scene units (orthographic).
  virtual Extents GetExtents() const = 0;
  // glFrustum or glOrtho.
  virtual void MultiplyProjection(double left, double right, double bottom, double top, double zNear,
                                  double zFar) const = 0;

  double Aspect() const { return *m_pAspect; }
  double FieldOfView() const { return *m_pFieldOfView; }
  double Near() const { return m_pClipping[0]; }

private:
  void LookUpChannels();

  znx::CameraLabel m_Label;
  const double *m_pAspect;
  const double *m_pFieldOfView;
  const double *m_pClipping;
  const double *m_pFocus;
  uint32_t m_ClassId;
  const double *m_pTranslation;
  const double *m_pRotation;
};
