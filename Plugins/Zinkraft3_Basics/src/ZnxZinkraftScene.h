#pragma once

#include <cstdint>

#include "CEBNameable.h"
#include "CEBPtrArray.h"
#include "ZnSceneNode.h"

class ZnxSortInterpolator;
struct SZnJitter2d;

// The root of every scene: brings every kernel object to a time and draws
// the scene through a camera, for picking (0x2), interactively (0x1) or
// anti-aliased with depth of field in the accumulation buffer (0x4), after
// an optional set-up of every node's drawing state (0x10). Its channels:
// aspect ratio, background colour, antialiasing, depth of field and the
// drawing order.
class ZnxZinkraftScene final : public ZnSceneNode {
public:
  static constexpr uint32_t m_ClassId = 2048;
  // Logical ids of the channels.
  static constexpr uint32_t m_AspectRatioId = 1799;
  static constexpr uint32_t m_BackgroundId = 1796;
  static constexpr uint32_t m_AntialiasingId = 2048;
  static constexpr uint32_t m_DepthOfFieldId = 2049;
  static constexpr uint32_t m_SortingId = 2050;

  using NodeArray = CEBPtrArray<CEBNameable<CEBFactoryObject>>;

  ZnxZinkraftScene();
  ZnxZinkraftScene(const ZnxZinkraftScene &) = delete;
  ZnxZinkraftScene &operator=(const ZnxZinkraftScene &) = delete;
  ~ZnxZinkraftScene() override;

  // The default record when the scene is new.
  static const char *DefaultRecordText();

  uint32_t GetClassId() override { return m_ClassId; }
  // The kernel object's read; then each of the five channels that is missing
  // or of another class or shape is made again from the default record, with
  // a warning.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // Every channel but the drawing order at time; time becomes the update time.
  void OnUpdate(float time, uint32_t flags) override;
  // The scene itself draws nothing and transforms nothing.
  void OnDraw(uint32_t) override {}
  void OnTransform(uint32_t) override {}
  void Draw(ZnCameraNode *camera, uint32_t flags) override;
  // OnUpdate of every live kernel object.
  void Update(float time, uint32_t flags) override;
  // Merges an incoming drawing order into this scene's: its nodes move to
  // the end of every key, in their incoming order.
  bool OnReadSorting(CEBNodeParser &parser, uint32_t flags) override;
  // The drawing order restricted to the given nodes.
  bool OnWriteSorting(CEBNodeParser &parser, CEBPtrArray<ZnNode> *nodes, uint32_t flags) override;

  ZnxSortInterpolator *GetSortingChannel() const { return m_pSorting; }
  // The order of the last drawing.
  NodeArray *GetDrawingOrder() const { return m_pDrawingOrder; }
  float GetUpdateTime() const { return m_UpdateTime; }

private:
  // Puts back the channels that a read left missing or wrong.
  void RepairRecord();
  void FindChannels();
  // Blend mode, colour and model-view matrix into the scene's own fields.
  void CaptureState();
  void TransformPass(uint32_t flags);
  void EvaluateSorting();
  // One pass over the drawing order with the nodes' kept state.
  void DrawNodes(uint32_t drawFlags);
  void DrawAccumulated(ZnCameraNode *camera);
  void DrawInteractive(ZnCameraNode *camera, uint32_t flags);
  void Pick();
  const SZnJitter2d *Jitter(void *output) const;

  const double *m_pAspectRatio = nullptr;
  void *m_pAntialiasing = nullptr;
  void *m_pDepthOfField = nullptr;
  const float *m_pBackground = nullptr;
  ZnxSortInterpolator *m_pSorting = nullptr;
  NodeArray *m_pDrawingOrder = nullptr;
  float m_UpdateTime = 0.0f;
  const bool *m_pCameraHUD = nullptr;
  bool m_WarnedNoAccumulation = false;
};
