#pragma once

#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "ZnKernelExport.h"
#include "ZnNode.h"

#include <cstdint>

class CEBNodeParser;
class ZnCameraNode;

// Listeners of a scene's OnPostDraw(camera, flags) and OnPostTransform(flags).
using ZnSceneNodePostDrawSignal = CEBBaseSignal<ZnCameraNode *, uint32_t>;
using ZnSceneNodePostTransformSignal = CEBBaseSignal<uint32_t>;

// The root of a scene. The application supplies the concrete scene, which
// draws the whole tree through a camera and brings every object to a time.
// Scenes have no live list of their own.
class ZNKERNEL_API ZnSceneNode : public ZnNode {
public:
  static constexpr uint32_t m_ClassId = 116;

  ZnSceneNode();
  // Destroys the callbacks still connected.
  ~ZnSceneNode() override;

  uint32_t GetClassId() override;
  // Nothing to draw of its own.
  void OnDraw(uint32_t flags) override;
  // The root starts from the identity.
  void OnTransform(uint32_t flags) override;
  // Slot 11: draws the whole scene through the camera.
  virtual void Draw(ZnCameraNode *camera, uint32_t flags) = 0;
  // Slot 12: brings the whole scene to the time.
  virtual void Update(float time, uint32_t flags) = 0;
  // Slots 13 and 14: read and write the scene's drawing order in a scene
  // file; nothing here.
  virtual bool OnReadSorting(CEBNodeParser &parser, uint32_t flags);
  virtual bool OnWriteSorting(CEBNodeParser &parser, CEBPtrArray<ZnNode> *nodes, uint32_t flags);

  // Events of this scene: disconnecting destroys the callback. The scene's
  // drawing announces OnPostDraw at its end; OnPostTransform is left to it.
  void OnPostDrawEmitSignal(ZnCameraNode *camera, uint32_t flags);
  uint32_t OnPostDrawConnectSignal(ZnSceneNodePostDrawSignal *signal);
  void OnPostDrawDisconnectSignalByData(uintptr_t data);
  void OnPostDrawDisconnectSignalById(uint32_t id);
  void OnPostTransformEmitSignal(uint32_t flags);
  uint32_t OnPostTransformConnectSignal(ZnSceneNodePostTransformSignal *signal);
  void OnPostTransformDisconnectSignalByData(uintptr_t data);
  void OnPostTransformDisconnectSignalById(uint32_t id);

  CEBPtrArray<CEBSignal> OnPostDrawSignalArray{64};
  CEBPtrArray<CEBSignal> OnPostTransformSignalArray{64};
};
