/*
 * An undo state that swaps an object, found by its id, with a saved copy of it. Undo and redo both
 * call Replace. Replace saves the present object, releases it, loads the stored copy back with its
 * old ids, and keeps the new save for the next swap.
 */
#include "ZnUnknownState.h"

#include "CEBLog.h"
#include "ZnContext.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceLoaderInfo.h"
#include "ZnUnknown.h"
#include "internal/ZnStateObjects.h"

namespace {

ZnUnknown *FindObject(uint16_t id) {
  // Uses a dynamic cast, so an id naming an object of another kind also gives null.
  return id == ZnState::m_NoObject ? nullptr : dynamic_cast<ZnUnknown *>(CEBFactoryObject::GetObjectA(id));
}

// Object resources keep images, shaders, sounds and nodes; a geometry or a
// plain kernel object would be saved as nothing and lost on the swap.
bool IsSaved(ZnUnknown *object) {
  return !object->IsDerivedFrom(108) && (object->IsDerivedFrom(119) || object->IsDerivedFrom(109) ||
                                         object->IsDerivedFrom(250) || object->IsDerivedFrom(103));
}

ZnResource *SaveObject(ZnUnknown *object) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  if (!loader || !IsSaved(object))
    return nullptr;
  CEBPtrArray<ZnUnknown> objects(64);
  objects.AddLast(object);
  return loader->SaveUnknown(&objects, 0, znStateWithIds);
}

} // namespace

ZnUnknownState::ZnUnknownState(unsigned short id) : m_ObjectId(id) {}

// Built from null, the state has the no-object id and no copy, so each Replace does nothing.
ZnUnknownState::ZnUnknownState(ZnUnknown *object) : m_ObjectId(object ? object->GetId() : m_NoObject) {
  if (!object)
    return;
  m_pResource.reset(SaveObject(object));
  if (!m_pResource)
    CEBLog::Error(CEBString("[ZnUnknownState] Could not save object [") + object->GetName() + "]");
}

ZnUnknownState::~ZnUnknownState() = default;

void ZnUnknownState::OnUndo() { Replace(); }

void ZnUnknownState::OnRedo() { Replace(); }

void ZnUnknownState::Replace() {
  std::unique_ptr<ZnResource> saved;
  // Example: if the object is absent, nothing is saved, the copy is loaded and m_pResource becomes
  // null. The next call finds the object, saves and releases it, and loads nothing, so the object
  // alternately exists and does not.
  if (ZnUnknown *object = FindObject(m_ObjectId)) {
    saved.reset(SaveObject(object));
    if (!saved) {
      // Releasing the object without a copy would lose it for good.
      CEBLog::Error(CEBString("[ZnUnknownState] Could not save object [") + object->GetName() + "], not replaced");
      return;
    }
    object->Release();
  }

  if (m_pResource) {
    ZnResourceLoaderInfo info;
    ZnResourceLoader *loader = ZnContext::GetResourceLoader();
    if (!loader || !loader->LoadUnknown(m_pResource.get(), &info, znStateShareMask, znStateWithIds)) {
      CEBLog::Error("[ZnUnknownState] Could not restore an object from its copy");
      info.ReleaseCreated();
    }
  }

  m_pResource = std::move(saved);
}
