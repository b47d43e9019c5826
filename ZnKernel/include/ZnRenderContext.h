#pragma once

#include "CEBFactoryObject.h"
#include "ZnClassEvent.h"
#include "ZnKernelExport.h"
#include "ZnRenderFormat.h"

#include <cstdint>

class CEBSurface;
class ZnCameraNode;
class ZnSceneNode;

// A render module: renders frames of a scene off screen into a surface of its
// own, for output to files. A user lists the entries derived from class 122
// whose Supports(format) holds, creates one, calls Create(format), then for
// each frame Render and reads GetSurface, and finally Destroy and Release.
class ZNKERNEL_API ZnRenderContext : public CEBFactoryObject {
public:
  static constexpr uint32_t m_ClassId = 122;

  uint32_t GetClassId() override;
  // Slot 7: prepares the output surface of the format's size and the
  // module's drawing context.
  virtual bool Create(ZnRenderFormat format) = 0;
  // Slot 8: releases what Create made.
  virtual void Destroy() = 0;
  // Slot 9: the surface holding the last rendered frame.
  virtual CEBSurface *GetSurface() = 0;
  // Slot 10: renders one frame of the scene at the time through the camera.
  virtual void Render(ZnSceneNode *scene, ZnCameraNode *camera, float time) = 0;

  ZN_LIVE_LIST(ZnRenderContext)
};
