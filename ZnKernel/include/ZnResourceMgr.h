#pragma once

#include "CEBNameSpace.h"
#include "CEBPtrArray.h"
#include "CEBShareable.h"
#include "CEBSignal.h"
#include "ZnKernelExport.h"

#include <cstdint>

class ZnResource;

// A listener of OnAdd and OnRemove.
using ZnResourceMgrSignal = CEBBaseSignal<ZnResource *>;

// An ordered list of resources with a name space of its own, in which their
// names are kept unique. The kernel context has two: the resource shelves and
// the clipboard. It owns its resources only for Delete and DeleteAll.
class ZNKERNEL_API ZnResourceMgr : public CEBShareable {
public:
  ZnResourceMgr();
  ZnResourceMgr(const ZnResourceMgr &) = delete;
  ZnResourceMgr &operator=(const ZnResourceMgr &) = delete;
  // The resources still listed stay alive and leave the name space; the
  // callbacks still connected are destroyed.
  ~ZnResourceMgr() override;

  // Appends (twice when asked twice), puts the resource into the name space
  // (a clashing name gets " (2)", " (3)" ...) and announces OnAdd.
  void Add(ZnResource *resource);
  // Unlists the first occurrence; listed or not, the resource leaves its
  // name space and OnRemove is announced. The resource stays alive.
  void Remove(ZnResource *resource);
  // Remove, then destroy.
  void Delete(ZnResource *resource);
  // Last to first.
  void RemoveAll();
  void DeleteAll();

  bool Contains(ZnResource *resource) const { return m_Resources.FindFirst(resource) >= 0; }
  // Null when empty.
  ZnResource *GetLast() const { return m_Resources.IsEmpty() ? nullptr : m_Resources.GetLast(); }
  CEBPtrArray<ZnResource> *GetArray() { return &m_Resources; }
  CEBNameSpace<CEBShareable> *GetNameSpace() { return &m_NameSpace; }

  // Events of this object: disconnecting destroys the callback.
  void OnAddEmitSignal(ZnResource *resource);
  uint32_t OnAddConnectSignal(ZnResourceMgrSignal *signal);
  void OnAddDisconnectSignalByData(uintptr_t data);
  void OnAddDisconnectSignalById(uint32_t id);
  void OnRemoveEmitSignal(ZnResource *resource);
  uint32_t OnRemoveConnectSignal(ZnResourceMgrSignal *signal);
  void OnRemoveDisconnectSignalByData(uintptr_t data);
  void OnRemoveDisconnectSignalById(uint32_t id);

  CEBPtrArray<CEBSignal> OnAddSignalArray{64};
  CEBPtrArray<CEBSignal> OnRemoveSignalArray{64};

private:
  CEBPtrArray<ZnResource> m_Resources{64};
  CEBNameSpace<CEBShareable> m_NameSpace{64};
};
