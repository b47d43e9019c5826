/*
 * Holds a named preference key: a type and dimension fixed by Create, an optional value per layer,
 * and current and previous buffers. A change to a layer goes Lock, change, Unlock. Lock saves
 * current into previous, and Unlock copies the lowest-numbered filled layer into current and
 * signals listeners with both buffers. The key owns its listeners, and SynchronizeData adds one
 * that copies each new current value into a caller's variable.
 */
#include "CEBRegistryItem.h"

#include "CEBData.h"

template class CEBPtrArray<CEBRegistryItem>;

CEBRegistryItem::CEBRegistryItem(const CEBString &name) : m_Name(name) {}

CEBRegistryItem::~CEBRegistryItem() {
  Destroy();
  // The key owns its listeners.
  OnChangedSignalArray.DeleteAll();
}

// Both buffers are allocated before Destroy, so a failed allocation leaves the old key whole; a
// successful call on a created key discards all its layers.
bool CEBRegistryItem::Create(uint32_t type, uint32_t dim) {
  if (type == 0 || dim == 0 || !CEBData::IsInstalled(type))
    return false;
  void *current = CEBData::NewData(type, dim);
  void *previous = CEBData::NewData(type, dim);
  if (!current || !previous) {
    CEBData::DeleteData(type, current);
    CEBData::DeleteData(type, previous);
    return false;
  }
  Destroy();
  m_Type = type;
  m_Dim = dim;
  m_pCurrent = current;
  m_pPrevious = previous;
  return true;
}

void CEBRegistryItem::Destroy() {
  for (void *&layer : m_Data) {
    // m_Type is cleared only after the loop, since DeleteData needs the type to free each buffer.
    CEBData::DeleteData(m_Type, layer);
    layer = nullptr;
  }
  CEBData::DeleteData(m_Type, m_pCurrent);
  CEBData::DeleteData(m_Type, m_pPrevious);
  m_pCurrent = nullptr;
  m_pPrevious = nullptr;
  m_Type = 0;
  m_Dim = 0;
}

void CEBRegistryItem::SetDataC(uint32_t layer, void *value) {
  if (!IsCreated() || layer >= m_LayerCount || !value)
    return;
  Lock();
  // A layer's storage is allocated on its first value.
  if (!m_Data[layer])
    m_Data[layer] = CEBData::NewData(m_Type, m_Dim);
  if (m_Data[layer])
    CEBData::CopyData(m_Type, m_Dim, value, m_Data[layer]);
  Unlock();
}

void CEBRegistryItem::SetDefaultDataC(void *value) {
  // The default is only filled when empty, so an earlier default wins.
  if (!m_Data[m_DefaultLayer])
    SetDataC(m_DefaultLayer, value);
}

void CEBRegistryItem::ClearData(uint32_t layer) {
  if (!IsCreated() || layer >= m_LayerCount || !m_Data[layer])
    return;
  Lock();
  CEBData::DeleteData(m_Type, m_Data[layer]);
  m_Data[layer] = nullptr;
  Unlock();
}

void *CEBRegistryItem::GetDataC() const {
  if (!IsCreated())
    return nullptr;
  // The caller receives a new buffer; null when the key has no type.
  void *copy = CEBData::NewData(m_Type, m_Dim);
  if (copy)
    CEBData::CopyData(m_Type, m_Dim, m_pCurrent, copy);
  return copy;
}

void *CEBRegistryItem::CopyData(void *destination) const {
  if (!IsCreated() || !destination)
    return nullptr;
  return CEBData::CopyData(m_Type, m_Dim, m_pCurrent, destination);
}

void CEBRegistryItem::SynchronizeData(void *variable) {
  if (!IsCreated() || !variable)
    return;
  CopyData(variable);
  // The variable's address is the signal's data, so disconnecting by that address removes this
  // copy; the variable must outlive the connection.
  OnChangedConnectSignal(new CEBSignalM<CEBRegistryItem, void *, void *>(this, &CEBRegistryItem::OnSynchronize,
                                                                         reinterpret_cast<uintptr_t>(variable)));
}

void CEBRegistryItem::OnChangedEmitSignal(void *previous, void *current) {
  ebEmitSignal<void *, void *>(OnChangedSignalArray, previous, current);
}

uint32_t CEBRegistryItem::OnChangedConnectSignal(CEBSignal *signal) {
  return ebConnectSignal(OnChangedSignalArray, signal);
}

void CEBRegistryItem::OnChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnChangedSignalArray, data, true);
}

void CEBRegistryItem::OnChangedDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnChangedSignalArray, id, true);
}

// Returns the lowest-numbered filled layer, or m_LayerCount when no layer holds a value.
uint32_t CEBRegistryItem::GetHighestPriority() const {
  for (uint32_t layer = 0; layer < m_LayerCount; ++layer)
    if (m_Data[layer])
      return layer;
  return m_LayerCount;
}

void CEBRegistryItem::Lock() { CEBData::CopyData(m_Type, m_Dim, m_pCurrent, m_pPrevious); }

// The lowest-numbered layer holding a value gives the current value; with no
// layer left the current value stays as it was.
void CEBRegistryItem::Unlock() {
  const uint32_t layer = GetHighestPriority();
  if (layer < m_LayerCount)
    CEBData::CopyData(m_Type, m_Dim, m_Data[layer], m_pCurrent);
  // The listeners hear of the change only when CompareData does not match the two buffers.
  if (!CEBData::CompareData(m_Type, m_Dim, m_pPrevious, m_pCurrent))
    OnChangedEmitSignal(m_pPrevious, m_pCurrent);
}

void CEBRegistryItem::OnSynchronize(void *, void *current, uintptr_t data) {
  // Writes the new value to the address carried as the signal's data.
  CEBData::CopyData(m_Type, m_Dim, current, reinterpret_cast<void *>(data));
}
