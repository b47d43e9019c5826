#pragma once

#include "CEBArray.h"
#include "CEBPtrArray.h"
#include "CEBShareable.h"
#include "CEBSignal.h"
#include "CEBString.h"

#include <cstddef>
#include <cstdint>

// A reference stored by name in a file: the name, the pointer that receives
// the object, and a data word that tells the resolver where to look (for the
// kernel's resolver, a class id).
class KEYSTONE_API CEBResolverItem : public CEBShareable {
public:
  // The slot form: empty name, no target.
  CEBResolverItem();
  // Sets *target to null at once, so a reference never resolved stays null.
  CEBResolverItem(const CEBString &name, void **target, uint32_t data);
  CEBResolverItem(const CEBResolverItem &other);
  CEBResolverItem &operator=(const CEBResolverItem &other);
  ~CEBResolverItem() override;

  CEBString GetName() const { return m_Name; }
  uint32_t GetData() const { return m_Data; }
  void **GetTarget() const { return m_pTarget; }
  // Stores the object into the target pointer.
  void SetData(void *object) const;

private:
  CEBString m_Name;
  void **m_pTarget = nullptr;
  uint32_t m_Data = 0;
};

extern template class KEYSTONE_API CEBArray<CEBResolverItem>;

// A listener of OnClear.
using CEBResolverClearSignal = CEBBaseSignal<>;

// Fixes up references stored by name. While a file is read, each reference is
// handed to Resolve: it is filled at once when Find knows the name, and kept
// pending otherwise until ResolveAll, which the reader calls once everything
// has been read. Find, the lookup itself, is the subclass's.
class KEYSTONE_API CEBResolver {
public:
  CEBResolver();
  // Copies the pending items and shares the listeners.
  CEBResolver(const CEBResolver &other);
  CEBResolver &operator=(const CEBResolver &other);
  // Frees the arrays; listeners still connected are not deleted.
  virtual ~CEBResolver();

  // The object of that name, or null.
  virtual void *Find(CEBString name, uint32_t data) = 0;

  // Fills the item's target when Find knows the name, else queues a copy of
  // the item. Always false; callers do not use the result.
  bool Resolve(CEBResolverItem *item);
  void Resolve(CEBArray<CEBResolverItem> *items);
  // Tries every pending item again, from the last queued to the first; those
  // found leave the list, the others stay pending.
  void ResolveAll();
  // Drops every pending item, then emits OnClear.
  void Clear();
  // Drops the pending items whose target lies in [begin, begin + bytes): the
  // memory holding those pointers is being freed and must not be written.
  void Forget(const void *begin, std::size_t bytes);

  int32_t GetPendingCount() const { return m_Items.GetSize(); }
  const CEBArray<CEBResolverItem> *GetPendingItems() const { return &m_Items; }

  // The event OnClear, of this object: disconnecting destroys the callback.
  void OnClearEmitSignal();
  uint32_t OnClearConnectSignal(CEBResolverClearSignal *signal);
  void OnClearDisconnectSignalByData(uintptr_t data);
  void OnClearDisconnectSignalById(uint32_t id);

protected:
  CEBArray<CEBResolverItem> m_Items;
  CEBPtrArray<CEBSignal> OnClearSignalArray;
};
