#pragma once

#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "CEBSurfaceMgr.h"
#include "ZnEventMgr.h"
#include "ZnKernelExport.h"

#include <cstdint>

class ZnButtonMgr;
class ZnCameraNode;
class ZnData;
class ZnHistory;
class ZnNode;
class ZnPlayMgr;
class ZnResolver;
class ZnResourceLoader;
class ZnResourceMgr;
class ZnSceneMgr;
class ZnSceneNode;
class ZnSelectionMgr;
class ZnTimeMgr;
class ZnToolButtonMgr;
class ZnToolMgr;
class ZnUpdateMgr;

using ZnContextChangedSignal = CEBBaseSignal<>;
using ZnSceneChangedSignal = CEBBaseSignal<ZnSceneNode *, ZnSceneNode *>;
using ZnSetParentSignal = CEBBaseSignal<ZnNode *, ZnNode *>;
using ZnDefaultCameraSignal = CEBBaseSignal<ZnCameraNode **>;
using ZnDefaultSceneSignal = CEBBaseSignal<ZnSceneNode **>;

// The kernel's service locator: only static members, through which the
// libraries above the kernel reach its managers, the current scene and the
// program-wide kernel events. The managers are built when the library is
// loaded and destroyed when it is unloaded; the pointer members are made by
// Initialize.
class ZNKERNEL_API ZnContext {
public:
  ZnContext() = delete;

  // Makes each pointer member that is null (a failed allocation leaves it
  // null and the next is still made).
  static void Initialize();
  // Destroys the pointer members, newest first.
  static void UnInitialize();

  // Makes scene current, holding one reference on it: the new scene is taken
  // before OnSceneChanged(old, new) and the old one released after it.
  static void SetSceneNode(ZnSceneNode *scene);
  static ZnSceneNode *GetSceneNode() { return m_pSceneNode; }

  static ZnEventMgr *GetEventMgr() { return &m_EventMgr; }
  static ZnHistory *GetHistory();
  // The clipboard: a second resource manager beside the shelves'.
  static ZnResourceMgr *GetClipboard();
  static ZnResourceLoader *GetResourceLoader();
  static ZnResourceMgr *GetResourceMgr();
  static ZnSceneMgr *GetSceneMgr();
  static ZnSelectionMgr *GetSelectionMgr();
  static CEBSurfaceMgr *GetSurfaceMgr() { return &m_SurfaceMgr; }
  // The tool-button manager seen as its base.
  static ZnButtonMgr *GetToolButtonMgr();
  static ZnToolMgr *GetToolMgr();
  static ZnUpdateMgr *GetUpdateMgr();
  static ZnResolver *GetResolver() { return m_pResolver; }
  static ZnData *GetData() { return m_pData; }
  static ZnTimeMgr *GetTimeMgr() { return m_pTimeMgr; }
  static ZnPlayMgr *GetPlayMgr() { return m_pPlayMgr; }

  // The camera that the installed provider names; null without one.
  static ZnCameraNode *GetDefaultCamera();
  // Ask the installed provider; out stays as it was without one.
  static void GetDefaultCameraCallSignal(ZnCameraNode **out);
  static void GetDefaultSceneCallSignal(ZnSceneNode **out);

  // Events: disconnecting leaves the callback object to the listener.
  static void OnContextChangedEmitSignal();
  static uint32_t OnContextChangedConnectSignal(ZnContextChangedSignal *signal);
  static void OnContextChangedDisconnectSignalByData(uintptr_t data);
  static void OnContextChangedDisconnectSignalById(uint32_t id);
  static void OnSceneChangedEmitSignal(ZnSceneNode *oldScene, ZnSceneNode *newScene);
  static uint32_t OnSceneChangedConnectSignal(ZnSceneChangedSignal *signal);
  static void OnSceneChangedDisconnectSignalByData(uintptr_t data);
  static void OnSceneChangedDisconnectSignalById(uint32_t id);
  // (node, former parent); the new parent is the node's parent by then.
  static void OnSetParentEmitSignal(ZnNode *node, ZnNode *formerParent);
  static uint32_t OnSetParentConnectSignal(ZnSetParentSignal *signal);
  static void OnSetParentDisconnectSignalByData(uintptr_t data);
  static void OnSetParentDisconnectSignalById(uint32_t id);

  // The objects, in the order in which they are built.
  static CEBPtrArray<CEBSignal> OnContextChangedSignalArray;
  static CEBPtrArray<CEBSignal> OnSceneChangedSignalArray;
  static CEBPtrArray<CEBSignal> OnSetParentSignalArray;
  static ZnEventMgr m_EventMgr;
  static ZnHistory m_History;
  static ZnResourceMgr m_Clipboard;
  static ZnResourceLoader m_ResourceLoader;
  static ZnResourceMgr m_ResourceMgr;
  static ZnSceneMgr m_SceneMgr;
  static ZnSelectionMgr m_SelectionMgr;
  static CEBSurfaceMgr m_SurfaceMgr;
  static ZnToolButtonMgr m_ToolButtonMgr;
  static ZnToolMgr m_ToolMgr;
  static ZnUpdateMgr m_UpdateMgr;

  static ZnResolver *m_pResolver;
  static ZnData *m_pData;
  static ZnTimeMgr *m_pTimeMgr;
  static ZnPlayMgr *m_pPlayMgr;
  static ZnSceneNode *m_pSceneNode;
  // Installed from outside the kernel; emitted with the address of the
  // pointer to fill.
  static ZnDefaultCameraSignal *GetDefaultCameraSignal;
  static ZnDefaultSceneSignal *GetDefaultSceneSignal;
};
