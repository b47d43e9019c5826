#pragma once

#include "CEBPtrArray.h"
#include "CEBPtrList.h"
#include "CEBRepository.h"
#include "CEBShareable.h"
#include "StToolMgrSelection.h"
#include "ZnKernelExport.h"
#include "ZnMatrix.h"
#include "ZnObjectEvent.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CEBFactoryObject;
class ZnCameraNode;
class ZnNode;
class ZnSceneNode;
class ZnTool;
class ZnVector3d;

using ZnToolSignal = CEBBaseSignal<ZnTool *>;

// A callback of a picking pass: given the pick rectangle, a phase and the
// caller's data word. Phase 2 sets up the model-view matrix of the
// candidates, phase 3 the projection (in projection mode), phase 1 draws them
// with their names (in model-view mode).
using ZnPickFunc = void (*)(double x, double y, double width, double height, uint32_t phase, uintptr_t data);

// The kernel's tool manager: it creates one instance of every registered
// tool class once, keeps those that apply to the node selection and selects
// the most recently used of them whenever the node selection or the scene
// changes. It also runs the picking passes: the candidates are drawn in
// OpenGL selection mode, and window points are mapped back into object space
// with the matrices of the pass. The kernel context holds the one instance.
class ZNKERNEL_API ZnToolMgr : public CEBShareable {
public:
  // The name that stands for no object; the pass pushes it under all others.
  static constexpr uint32_t m_NoPickName = 0xFFFFFFFF;

  // Follows the selection manager and the context's scene.
  ZnToolMgr();
  ~ZnToolMgr() override;
  ZnToolMgr(const ZnToolMgr &) = delete;
  ZnToolMgr &operator=(const ZnToolMgr &) = delete;

  // Allocates a select buffer of that many entries and creates one tool of
  // every tool class of the repository; always true.
  bool Initialize(uint32_t flags, uint32_t selectBufferSize);
  // Releases the tools and frees the select buffer.
  void UnInitialize(uint32_t flags);

  // The first created tool of that class id; null when none.
  ZnTool *GetCachedTool(uint32_t classId);
  // The tools that apply to the node selection, in the order they became
  // applicable.
  CEBPtrArray<ZnTool> *GetToolArray() { return &m_ToolArray; }

  // Listeners, also called directly. The node selection and the scene are
  // followed from Initialize to UnInitialize.
  void OnNodeSelectionChanged(uintptr_t data);
  void OnSceneChanged(ZnSceneNode *oldScene, ZnSceneNode *newScene, uintptr_t data);
  void OnToolSelect(ZnTool *tool, uintptr_t data);

  ZN_OBJECT_EVENT(OnToolAdd, ZnTool *);
  ZN_OBJECT_EVENT(OnToolRemove, ZnTool *);

  // --- Picking ---------------------------------------------------------------
  // Runs a pass over the rectangle (centre and size in window pixels) and
  // returns the nearest hit; null when none, and before Initialize (then no
  // OpenGL call is made).
  StToolMgrSelection *Select(double x, double y, double width, double height, ZnPickFunc callback,
                             uintptr_t data);
  // The hits of the last pass in the order OpenGL wrote them, and the nearest.
  CEBPtrArray<StToolMgrSelection> *GetSelectionArray() { return &m_SelectionArray; }
  StToolMgrSelection *GetNearestSelection() { return m_pNearestSelection; }

  // Object coordinates of a window point at the hit's minimum, maximum or
  // middle depth, through the pass's projection and the given model-view
  // matrix (the pass's own when null). Without a window point, the pick
  // point of the last pass. A point that cannot be converted comes back as
  // the window point and depth.
  void GetMinObjectCoordinates(StToolMgrSelection *hit, double *x, double *y, double *z, double wx, double wy,
                               ZnMatrix *modelview);
  void GetMinObjectCoordinates(StToolMgrSelection *hit, double *x, double *y, double *z, ZnMatrix *modelview);
  void GetMaxObjectCoordinates(StToolMgrSelection *hit, double *x, double *y, double *z, double wx, double wy,
                               ZnMatrix *modelview);
  void GetMaxObjectCoordinates(StToolMgrSelection *hit, double *x, double *y, double *z, ZnMatrix *modelview);
  void GetAvgObjectCoordinates(StToolMgrSelection *hit, double *x, double *y, double *z, double wx, double wy,
                               ZnMatrix *modelview);
  void GetAvgObjectCoordinates(StToolMgrSelection *hit, double *x, double *y, double *z, ZnMatrix *modelview);

  // Maps the window point into the node's object space at the window depth
  // of the node's origin, seen through the camera. False, and out unchanged,
  // without a camera or node, for a singular camera matrix or when the
  // projection fails.
  bool TransformViewport(ZnCameraNode *camera, int32_t x, int32_t y, ZnNode *node, ZnVector3d *out);

  // Pass callbacks: data is a node (Node, Plane) or the scene (Scene).
  static void SelectNodeFunc(double x, double y, double width, double height, uint32_t phase, uintptr_t data);
  static void SelectPlaneFunc(double x, double y, double width, double height, uint32_t phase, uintptr_t data);
  static void SelectSceneFunc(double x, double y, double width, double height, uint32_t phase, uintptr_t data);

  // OpenGL names hold 32 bits, not pointers: each pass numbers the objects
  // drawn. The name of an object for this pass (the same name each time it
  // is asked; m_NoPickName for null), and the object of a name of the last
  // pass: null for m_NoPickName, an unknown name, or an object that has left
  // the live list of factory objects since.
  uint32_t GetPickName(CEBFactoryObject *object);
  CEBFactoryObject *GetPickObject(uint32_t name) const;
  // The object of a hit's deepest name.
  CEBFactoryObject *GetPickObject(const StToolMgrSelection *hit) const;

private:
  void Add(CEBRepositoryEntry *entry);
  void Remove(CEBRepositoryEntry *entry);
  static ZnTool *Get(CEBPtrArray<ZnTool> *tools, CEBRepositoryEntry *entry);
  static ZnTool *Get(CEBPtrList<ZnTool> *tools, CEBRepositoryEntry *entry);

  void UpdateSelection(double x, double y, double width, double height, ZnPickFunc callback, uintptr_t data);
  void ClearSelection();
  void GetObjectCoordinates(double *x, double *y, double *z, double wx, double wy, double depth,
                            ZnMatrix *modelview);
  void GetObjectCoordinates(double *x, double *y, double *z, double depth, ZnMatrix *modelview);

  struct PickEntry {
    CEBFactoryObject *object;
    uint16_t id;
  };

  bool m_Initialized = false;
  uint32_t m_SelectBufferSize = 0;
  std::unique_ptr<uint32_t[]> m_pSelectBuffer;
  CEBPtrArray<StToolMgrSelection> m_SelectionArray{64};
  StToolMgrSelection *m_pNearestSelection = nullptr;
  ZnMatrix m_ModelviewMatrix;
  ZnMatrix m_ProjectionMatrix;
  double m_PickX = 0.0;
  double m_PickY = 0.0;

  // Entries whose tool was created and the tools, index for index; the
  // manager holds the creation reference of each tool.
  CEBPtrArray<CEBRepositoryEntry> m_Entries{64};
  CEBPtrArray<ZnTool> m_Tools{64};
  CEBPtrArray<ZnTool> m_ToolArray{64};
  // Most recently selected first.
  CEBPtrList<ZnTool> m_RecentTools;

  std::vector<PickEntry> m_PickNames;
  std::unordered_map<const CEBFactoryObject *, uint32_t> m_PickNameOf;

  uint32_t m_NodeSelectionSignalId = 0;
  uint32_t m_ToolSelectSignalId = 0;
  // The context's events leave their callbacks to the listener.
  std::unique_ptr<CEBSignal> m_pSceneSignal;
};
