/*
 * Fills pointer slots by name, either now or later: each item names an object and points at a
 * slot, which its constructor nulls. Resolve looks the name up with Find and writes the slot at
 * once or queues the item; ResolveAll retries the queue and drops what it fills. Forget drops
 * queued items whose slots lie in memory about to go. Clear empties the queue and then emits the
 * clear signal to connected listeners.
 */
#include "CEBResolver.h"

template class CEBArray<CEBResolverItem>;

CEBResolverItem::CEBResolverItem() = default;

CEBResolverItem::CEBResolverItem(const CEBString &name, void **target, uint32_t data)
    : m_Name(name), m_pTarget(target), m_Data(data) {
  if (m_pTarget)
    *m_pTarget = nullptr;
}

CEBResolverItem::CEBResolverItem(const CEBResolverItem &other) = default;

CEBResolverItem &CEBResolverItem::operator=(const CEBResolverItem &other) = default;

CEBResolverItem::~CEBResolverItem() = default;

void CEBResolverItem::SetData(void *object) const {
  if (m_pTarget)
    *m_pTarget = object;
}

CEBResolver::CEBResolver() : m_Items(64), OnClearSignalArray(64) {}

CEBResolver::CEBResolver(const CEBResolver &other) = default;

CEBResolver &CEBResolver::operator=(const CEBResolver &other) = default;

CEBResolver::~CEBResolver() = default;

bool CEBResolver::Resolve(CEBResolverItem *item) {
  if (!item)
    return false;
  // A found object goes straight into the slot; otherwise the item waits for ResolveAll.
  if (void *object = Find(item->GetName(), item->GetData()))
    item->SetData(object);
  else
    m_Items.AddLast(item);
  return false;
}

void CEBResolver::Resolve(CEBArray<CEBResolverItem> *items) {
  if (!items)
    return;
  for (int32_t i = 0; i < items->GetSize(); ++i)
    Resolve(items->GetAt(i));
}

void CEBResolver::ResolveAll() {
  // Walking backward, RemoveAt(i) shifts only items already visited.
  for (int32_t i = m_Items.GetSize() - 1; i >= 0; --i) {
    // A copy: Find may queue further items and move the array.
    const CEBResolverItem item = *m_Items.GetAt(i);
    if (void *object = Find(item.GetName(), item.GetData())) {
      item.SetData(object);
      m_Items.RemoveAt(i);
    }
  }
}

void CEBResolver::Clear() {
  m_Items.RemoveAll(false);
  OnClearEmitSignal();
}

void CEBResolver::Forget(const void *begin, std::size_t bytes) {
  if (!begin || bytes == 0)
    return;
  const auto first = reinterpret_cast<uintptr_t>(begin);
  for (int32_t i = m_Items.GetSize() - 1; i >= 0; --i) {
    const auto target = reinterpret_cast<uintptr_t>(m_Items.GetAt(i)->GetTarget());
    // Keeps targets in [begin, begin + bytes); subtracting after the >= test cannot wrap. With
    // begin 0x1000 and bytes 16, 0x100F goes and 0x1010 stays.
    if (target >= first && target - first < bytes)
      m_Items.RemoveAt(i);
  }
}

void CEBResolver::OnClearEmitSignal() { ebEmitSignal<>(OnClearSignalArray); }

uint32_t CEBResolver::OnClearConnectSignal(CEBResolverClearSignal *signal) {
  return ebConnectSignal(OnClearSignalArray, signal);
}

void CEBResolver::OnClearDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnClearSignalArray, data, true);
}

void CEBResolver::OnClearDisconnectSignalById(uint32_t id) { ebDisconnectSignalById(OnClearSignalArray, id, true); }
