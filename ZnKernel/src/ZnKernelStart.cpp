#include "ZnKernelStart.h"

#include "CEBFactoryPluginMgr.h"
#include "CEBLog.h"
#include "CEBRepository.h"
#include "LumenStart.h"
#include "SonkitStart.h"
#include "ZnCameraNode.h"
#include "ZnContext.h"
#include "ZnGeometry.h"
#include "ZnHistory.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnRenderContext.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnShader.h"
#include "ZnSound.h"
#include "ZnTool.h"
#include "ZnToolMgr.h"
#include "ZnUnknown.h"
#include "ZnUnknownEntry.h"
#include "pxwContext.h"
#include "pxwWindow.h"
#include "internal/ZnLiveLists.h"

#include <initializer_list>
#include <memory>
#include <type_traits>

namespace {

constinit bool g_Initialized = false;
constinit PXWCONTEXT *g_pContext = nullptr;
// The class-list hooks, connected at start and destroyed at stop. A plain
// array: no destructor of this file may run before the library's detach.
constexpr int g_HookCount = 20;
constinit CEBSignal *g_Hooks[g_HookCount] = {};
constinit int g_HooksMade = 0;

void Keep(CEBSignal *hook) {
  if (g_HooksMade < g_HookCount)
    g_Hooks[g_HooksMade++] = hook;
}

void DestroyHooks() {
  for (int i = 0; i < g_HooksMade; ++i) {
    delete g_Hooks[i];
    g_Hooks[i] = nullptr;
  }
  g_HooksMade = 0;
}

// A new object of a hooked class joins its live list and is announced by
// the class's OnAdd.
template <class Class, class Announced>
void AddHook(Announced *object, uintptr_t) {
  if (!object || !object->IsDerivedFrom(Class::m_ClassId))
    return;
  Class *member = dynamic_cast<Class *>(object);
  if (!member) {
    // Trellis's property sheets share class id 102 with kernel objects, so
    // for that id a foreign object is expected, not a misregistered one.
    if constexpr (!std::is_same_v<Class, ZnUnknown>)
      CEBLog::Warning(CEBString("[") + object->GetClassNameA() + "] is registered as derived from class " +
                      static_cast<unsigned long>(Class::m_ClassId) + " but is not one; not listed");
    return;
  }
  znLiveIndex<Class>().AddLast(member);
  Class::OnAddEmitSignal(member);
}

// An object that is in a live list leaves it and is announced by the
// class's OnRemove.
template <class Class, class Announced>
void RemoveHook(Announced *object, uintptr_t) {
  static_assert(std::is_same_v<Announced, typename ZnLiveKey<Class>::Type>);
  ZnLiveIndex<Class> &live = znLiveIndex<Class>();
  const int32_t index = live.FindFirst(object);
  if (index < 0)
    return;
  Class *member = live.GetArray().GetAt(index);
  live.RemoveAt(index);
  Class::OnRemoveEmitSignal(member);
  // Channel values hold kernel objects without a reference: once every
  // listener has seen the object go, no value may keep pointing at it.
  if constexpr (std::is_same_v<Class, ZnUnknown>)
    ZnInterpolator::ForgetObject(member);
}

template <class Class>
void HookFactoryObjects() {
  auto add = std::make_unique<CEBSignalF<CEBFactoryObject *>>(&AddHook<Class, CEBFactoryObject>, 0);
  auto remove = std::make_unique<CEBSignalF<CEBFactoryObject *>>(&RemoveHook<Class, CEBFactoryObject>, 0);
  CEBFactoryObject::OnAddConnectSignal(add.get());
  CEBFactoryObject::OnRemoveConnectSignal(remove.get());
  Keep(add.release());
  Keep(remove.release());
}

template <class Class>
void HookKernelObjects() {
  auto add = std::make_unique<CEBSignalF<ZnUnknown *>>(&AddHook<Class, ZnUnknown>, 0);
  auto remove = std::make_unique<CEBSignalF<ZnUnknown *>>(&RemoveHook<Class, ZnUnknown>, 0);
  ZnUnknown::OnAddConnectSignal(add.get());
  ZnUnknown::OnRemoveConnectSignal(remove.get());
  Keep(add.release());
  Keep(remove.release());
}

void RegisterBaseClass(uint32_t classId, const char *className, std::initializer_list<uint32_t> ancestors) {
  auto entry = std::make_unique<ZnNodeEntry>(classId, className, "", "", nullptr, 0);
  for (uint32_t id : ancestors)
    *entry << id;
  // The repository owns what it accepts; it refuses a class id twice.
  if (CEBRepository::Register(nullptr, entry.get()))
    entry.release();
}

} // namespace

bool znkernelIsInitialized() { return g_Initialized; }

bool znkernelInitialize(int *argc, char ***argv) {
  if (g_Initialized)
    return true;
  // A stop destroyed the context's pointers; a start makes them again.
  ZnContext::Initialize();

  lumenInitialize(argc, argv);
  sonkitInitialize(argc, argv);
  pxwInit(argc, argv);

  g_pContext = pxwCreateContext();
  pxwMakeCurrent(g_pContext);

  // A stop took the selection's release listener out with every other one;
  // it goes back first, where the library's load put it.
  ZnContext::GetSelectionMgr()->ConnectRemoveSignal();
  HookFactoryObjects<ZnInterpolator>();
  HookFactoryObjects<ZnRenderContext>();
  HookFactoryObjects<ZnTool>();
  HookFactoryObjects<ZnUnknown>();
  HookKernelObjects<ZnGeometry>();
  HookKernelObjects<ZnImage>();
  HookKernelObjects<ZnNode>();
  HookKernelObjects<ZnShader>();
  HookKernelObjects<ZnSound>();
  HookKernelObjects<ZnCameraNode>();

  RegisterBaseClass(115, "ZnCameraNode", {100, 102, 103, 115});
  RegisterBaseClass(108, "ZnGeometry", {100, 102, 108});
  RegisterBaseClass(119, "ZnImage", {100, 102, 119});
  RegisterBaseClass(110, "ZnInterpolator", {100, 110});
  RegisterBaseClass(103, "ZnNode", {100, 102, 103});
  RegisterBaseClass(116, "ZnSceneNode", {100, 102, 103, 116});
  RegisterBaseClass(109, "ZnShader", {100, 102, 109});
  RegisterBaseClass(250, "ZnSound", {100, 102, 250});

  g_Initialized = true;
  return true;
}

void znkernelUnInitialize() {
  if (!g_Initialized)
    return;

  // Every listener goes, the kernel's own and anybody else's.
  CEBFactoryObject::OnAddSignalArray.RemoveAll(true);
  CEBFactoryObject::OnRemoveSignalArray.RemoveAll(true);
  ZnContext::OnSetParentSignalArray.RemoveAll(true);
  ZnUnknown::OnAddSignalArray.RemoveAll(true);
  ZnUnknown::OnRemoveSignalArray.RemoveAll(true);
  DestroyHooks();
  // The selection keeps no pointer to an object released while the kernel
  // is stopped: its release listener goes back at once.
  ZnContext::GetSelectionMgr()->ConnectRemoveSignal();

  // The objects stay alive; they are only no longer listed.
  ZnInterpolator::m_Array.RemoveAll(true);
  ZnRenderContext::m_Array.RemoveAll(true);
  ZnTool::m_Array.RemoveAll(true);
  ZnUnknown::m_Array.RemoveAll(true);
  ZnGeometry::m_Array.RemoveAll(true);
  ZnImage::m_Array.RemoveAll(true);
  ZnNode::m_Array.RemoveAll(true);
  ZnShader::m_Array.RemoveAll(true);
  ZnSound::m_Array.RemoveAll(true);
  ZnCameraNode::m_Array.RemoveAll(true);

  ZnContext::GetToolMgr()->UnInitialize(0);
  ZnContext::GetHistory()->Clear();

  lumenUnInitialize();
  sonkitUnInitialize();

  ZnContext::UnInitialize();

  pxwDeleteContext(g_pContext);
  g_pContext = nullptr;

  CEBFactoryPluginMgr::UnLoadAll();
  g_Initialized = false;
}
