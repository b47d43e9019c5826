#include "TrellisStart.h"

#include "CEBFactoryObject.h"
#include "CEBPtrArrayIndex.h"
#include "CEBRegistry.h"
#include "CUIComponent.h"
#include "CUIContext.h"
#include "CUIDragObject.h"
#include "CUIFormLoader.h"
#include "ZnKernelStart.h"
#include "internal/FormRegistry.h"

#include <memory>

namespace {

constinit bool g_Initialized = false;
// Ids of the two hooks in CEBFactoryObject's OnAdd and OnRemove arrays,
// which own the callbacks once connected.
constinit uint32_t g_AddHookId = 0;
constinit uint32_t g_RemoveHookId = 0;
// The lookup beside the live list, through which the hooks add and remove.
constinit CEBPtrArrayIndex<CUIComponent, CEBFactoryObject> g_LiveComponents(CUIComponent::m_Array);

// Only real components join the live list: kernel objects list ancestor 100
// too, and would be taken for components.
void AddHook(CEBFactoryObject *object, uintptr_t) {
  if (!object || !object->IsDerivedFrom(CEBFactoryObject::m_ClassId))
    return;
  auto *component = dynamic_cast<CUIComponent *>(object);
  if (!component)
    return;
  g_LiveComponents.AddLast(component);
  CUIComponent::OnAddEmitSignal(component);
}

void RemoveHook(CEBFactoryObject *object, uintptr_t) {
  const int32_t index = g_LiveComponents.FindFirst(object);
  if (index < 0)
    return;
  CUIComponent *component = CUIComponent::m_Array.GetAt(index);
  g_LiveComponents.RemoveAt(index);
  CUIComponent::OnRemoveEmitSignal(component);
}

// No detach notification on this system: unloading the library stops what
// it started. That happens after the application object is gone, which the
// stop allows for. The first start makes it, so that it runs before any of
// the library's own statics go (the drag object's tables), whatever order
// the linker gave them; the form registry is made first, so that it is
// destroyed after this stop has emptied it.
struct UnInitializeAtUnload {
  UnInitializeAtUnload() { trellis::FormRegistry(); }
  ~UnInitializeAtUnload() { trellisUnInitialize(); }
};

} // namespace

bool trellisIsInitialized() { return g_Initialized; }

bool trellisInitialize(int *argc, char ***argv) {
  if (g_Initialized)
    return true;
  static UnInitializeAtUnload stopAtUnload;
  znkernelInitialize(argc, argv);
  CEBRegistry::SetDefaultu8(CEBString("FrameOperations"), 0);
  CUIContext::Initialize();
  CUIDragObject::Initialize();

  auto add = std::make_unique<CEBSignalF<CEBFactoryObject *>>(&AddHook, 0);
  auto remove = std::make_unique<CEBSignalF<CEBFactoryObject *>>(&RemoveHook, 0);
  g_AddHookId = CEBFactoryObject::OnAddConnectSignal(add.release());
  g_RemoveHookId = CEBFactoryObject::OnRemoveConnectSignal(remove.release());

  g_Initialized = true;
  return true;
}

void trellisUnInitialize() {
  if (!g_Initialized)
    return;
  // Taken out by id (the kernel's own stop would otherwise destroy them with
  // every other listener); a hook somebody else already removed is gone.
  ebDisconnectSignalById(CEBFactoryObject::OnAddSignalArray, g_AddHookId, true);
  ebDisconnectSignalById(CEBFactoryObject::OnRemoveSignalArray, g_RemoveHookId, true);
  g_AddHookId = g_RemoveHookId = 0;

  // The components stay alive, unlisted: a list kept past the stop would
  // hold pointers that nothing removes any more.
  CUIComponent::m_Array.RemoveAll(true);
  // The registered creators are code of plug-ins that the kernel's stop
  // unloads.
  CUIFormLoader::UnRegisterAll();

  CUIDragObject::UnInitialize();
  CUIContext::UnInitialize();
  znkernelUnInitialize();
  g_Initialized = false;
}
