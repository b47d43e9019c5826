/*
 * Defines the kernel's static storage and brings the shared context up and down with the library.
 * The live lists, signal arrays and managers have static lifetime, while the resolver, the typed
 * data tables, the time manager and the play manager are made on the heap by Initialize and freed
 * by UnInitialize. The scene node is reference-counted through SetSceneNode, and the default
 * camera and scene are asked of single optional signals. The remaining method groups connect,
 * disconnect or emit the context's three signal arrays.
 */
#include "ZnContext.h"

#include "ZnCameraNode.h"
#include "ZnData.h"
#include "ZnGeometry.h"
#include "ZnHistory.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnKernelStart.h"
#include "ZnNode.h"
#include "ZnPlayMgr.h"
#include "ZnRenderContext.h"
#include "ZnResolver.h"
#include "ZnResourceLoader.h"
#include "ZnResourceMgr.h"
#include "ZnSceneMgr.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnShader.h"
#include "ZnSound.h"
#include "ZnTimeMgr.h"
#include "ZnTool.h"
#include "ZnToolButtonMgr.h"
#include "ZnToolMgr.h"
#include "ZnUnknown.h"
#include "ZnUpdateMgr.h"
#include "internal/ZnLiveLists.h"

#include <new>

// Every static object of the kernel that start and stop touch lives in this
// one file, so that they are built in this order when the library is loaded
// and destroyed in the reverse order when it is unloaded; the last object
// below starts the context after all of them and stops the kernel before any
// of them goes.

// --- The live lists of the kernel classes and their events ------------------
#define ZN_LIVE_LIST_STATICS(Class)                                                                                 \
  CEBPtrArray<Class> Class::m_Array(64);                                                                            \
  CEBPtrArray<CEBSignal> Class::OnAddSignalArray(64);                                                               \
  CEBPtrArray<CEBSignal> Class::OnRemoveSignalArray(64);                                                            \
  namespace {                                                                                                       \
  constinit ZnLiveIndex<Class> g_##Class##Index(Class::m_Array);                                                    \
  }                                                                                                                 \
  template <>                                                                                                       \
  ZnLiveIndex<Class> &znLiveIndex<Class>() {                                                                        \
    return g_##Class##Index;                                                                                        \
  }

// Each expansion defines the class's live array, its add and remove signal arrays, and a
// constant-initialized index over that array, which the class's znLiveIndex specialization
// returns.
ZN_LIVE_LIST_STATICS(ZnInterpolator)
ZN_LIVE_LIST_STATICS(ZnRenderContext)
ZN_LIVE_LIST_STATICS(ZnTool)
ZN_LIVE_LIST_STATICS(ZnUnknown)
ZN_LIVE_LIST_STATICS(ZnGeometry)
ZN_LIVE_LIST_STATICS(ZnImage)
ZN_LIVE_LIST_STATICS(ZnNode)
ZN_LIVE_LIST_STATICS(ZnShader)
ZN_LIVE_LIST_STATICS(ZnSound)
ZN_LIVE_LIST_STATICS(ZnCameraNode)
CEBPtrArray<CEBSignal> ZnShader::OnReloadSignalArray(64);

namespace {
// This array is separate from ZnInterpolator's live list; constinit puts it and its index in place
// before any dynamic initialization runs.
constinit CEBPtrArray<ZnInterpolator> g_ObjectChannels(64);
constinit CEBPtrArrayIndex<ZnInterpolator> g_ObjectChannelIndex(g_ObjectChannels);
} // namespace

CEBPtrArrayIndex<ZnInterpolator> &znObjectChannels() { return g_ObjectChannelIndex; }

// --- The context's objects ----------------------------------------------------
CEBPtrArray<CEBSignal> ZnContext::OnContextChangedSignalArray(64);
CEBPtrArray<CEBSignal> ZnContext::OnSceneChangedSignalArray(64);
CEBPtrArray<CEBSignal> ZnContext::OnSetParentSignalArray(64);
ZnEventMgr ZnContext::m_EventMgr;
// The history's constructor connects to the scene-changed array, so that array has to be defined
// above it.
ZnHistory ZnContext::m_History;
ZnResourceMgr ZnContext::m_Clipboard;
ZnResourceLoader ZnContext::m_ResourceLoader;
ZnResourceMgr ZnContext::m_ResourceMgr;
ZnSceneMgr ZnContext::m_SceneMgr;
ZnSelectionMgr ZnContext::m_SelectionMgr;
CEBSurfaceMgr ZnContext::m_SurfaceMgr;
ZnToolButtonMgr ZnContext::m_ToolButtonMgr;
ZnToolMgr ZnContext::m_ToolMgr;
ZnUpdateMgr ZnContext::m_UpdateMgr;

// --- The context's pointers -------------------------------------------------
ZnResolver *ZnContext::m_pResolver = nullptr;
ZnData *ZnContext::m_pData = nullptr;
ZnTimeMgr *ZnContext::m_pTimeMgr = nullptr;
ZnPlayMgr *ZnContext::m_pPlayMgr = nullptr;
ZnSceneNode *ZnContext::m_pSceneNode = nullptr;
// A null provider signal makes GetDefaultCamera return null, and the call-signal methods then
// leave their output untouched.
ZnDefaultCameraSignal *ZnContext::GetDefaultCameraSignal = nullptr;
ZnDefaultSceneSignal *ZnContext::GetDefaultSceneSignal = nullptr;

namespace {

// Attach and detach of the library.
struct ZnLibraryAttachment {
  ZnLibraryAttachment() { ZnContext::Initialize(); }
  ~ZnLibraryAttachment() {
    znkernelUnInitialize();
    // A library loaded but never started still made the context's pointers.
    ZnContext::UnInitialize();
  }
} g_Attachment;

} // namespace

// Each pointer is made only when it is null, so a second call rebuilds just what is missing; with
// nothrow, a failed allocation leaves the pointer null instead of throwing.
void ZnContext::Initialize() {
  // The typed values bind references through the resolver, so it comes first.
  if (!m_pResolver)
    m_pResolver = new (std::nothrow) ZnResolver;
  if (!m_pData)
    m_pData = new (std::nothrow) ZnData;
  // The time manager's frame rate is a typed preference: after the tables.
  if (!m_pTimeMgr)
    m_pTimeMgr = new (std::nothrow) ZnTimeMgr;
  if (!m_pPlayMgr)
    m_pPlayMgr = new (std::nothrow) ZnPlayMgr(m_pTimeMgr);
}

// Each pointer is reset after deletion, so a repeated UnInitialize deletes nothing and Initialize
// can build the set again.
void ZnContext::UnInitialize() {
  // The play manager listens to the time manager: it goes first.
  delete m_pPlayMgr;
  m_pPlayMgr = nullptr;
  delete m_pTimeMgr;
  m_pTimeMgr = nullptr;
  delete m_pData;
  m_pData = nullptr;
  delete m_pResolver;
  m_pResolver = nullptr;
}

ZnResourceMgr *ZnContext::GetClipboard() { return &m_Clipboard; }
ZnResourceLoader *ZnContext::GetResourceLoader() { return &m_ResourceLoader; }
ZnResourceMgr *ZnContext::GetResourceMgr() { return &m_ResourceMgr; }
ZnHistory *ZnContext::GetHistory() { return &m_History; }
ZnSceneMgr *ZnContext::GetSceneMgr() { return &m_SceneMgr; }
ZnSelectionMgr *ZnContext::GetSelectionMgr() { return &m_SelectionMgr; }
// The tool button manager is handed out as its ZnButtonMgr base.
ZnButtonMgr *ZnContext::GetToolButtonMgr() { return &m_ToolButtonMgr; }
ZnToolMgr *ZnContext::GetToolMgr() { return &m_ToolMgr; }
ZnUpdateMgr *ZnContext::GetUpdateMgr() { return &m_UpdateMgr; }

// Setting the current scene again does nothing. The new scene is referenced before it is stored,
// and the old one is released only after the change signal, so listeners can still use both scenes
// during the signal.
void ZnContext::SetSceneNode(ZnSceneNode *scene) {
  ZnSceneNode *old = m_pSceneNode;
  if (scene == old)
    return;
  if (scene)
    scene->AddRef();
  m_pSceneNode = scene;
  OnSceneChangedEmitSignal(old, scene);
  if (old)
    old->Release();
}

ZnCameraNode *ZnContext::GetDefaultCamera() {
  if (!GetDefaultCameraSignal)
    return nullptr;
  // Starts null so that, if no connected slot writes a camera, the caller gets null.
  ZnCameraNode *camera = nullptr;
  GetDefaultCameraSignal->Emit(&camera);
  return camera;
}

// Unlike GetDefaultCamera, this leaves *out as the caller set it when no signal is installed.
void ZnContext::GetDefaultCameraCallSignal(ZnCameraNode **out) {
  if (GetDefaultCameraSignal)
    GetDefaultCameraSignal->Emit(out);
}

void ZnContext::GetDefaultSceneCallSignal(ZnSceneNode **out) {
  if (GetDefaultSceneSignal)
    GetDefaultSceneSignal->Emit(out);
}

void ZnContext::OnContextChangedEmitSignal() { ebEmitSignal<>(OnContextChangedSignalArray); }
// The returned id is what the ById disconnect takes to remove that one signal; the ByData form
// matches on the data word the signal was built with.
uint32_t ZnContext::OnContextChangedConnectSignal(ZnContextChangedSignal *signal) {
  return ebConnectSignal(OnContextChangedSignalArray, signal);
}
void ZnContext::OnContextChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnContextChangedSignalArray, data, false);
}
void ZnContext::OnContextChangedDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnContextChangedSignalArray, id, false);
}

// Listeners get the scene before and after the change; SetSceneNode still holds a reference to the
// old one at this point.
void ZnContext::OnSceneChangedEmitSignal(ZnSceneNode *oldScene, ZnSceneNode *newScene) {
  ebEmitSignal<ZnSceneNode *, ZnSceneNode *>(OnSceneChangedSignalArray, oldScene, newScene);
}
uint32_t ZnContext::OnSceneChangedConnectSignal(ZnSceneChangedSignal *signal) {
  return ebConnectSignal(OnSceneChangedSignalArray, signal);
}
void ZnContext::OnSceneChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnSceneChangedSignalArray, data, false);
}
void ZnContext::OnSceneChangedDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnSceneChangedSignalArray, id, false);
}

// Passes the node and its former parent, in that order.
void ZnContext::OnSetParentEmitSignal(ZnNode *node, ZnNode *formerParent) {
  ebEmitSignal<ZnNode *, ZnNode *>(OnSetParentSignalArray, node, formerParent);
}
uint32_t ZnContext::OnSetParentConnectSignal(ZnSetParentSignal *signal) {
  return ebConnectSignal(OnSetParentSignalArray, signal);
}
void ZnContext::OnSetParentDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnSetParentSignalArray, data, false);
}
void ZnContext::OnSetParentDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnSetParentSignalArray, id, false);
}
