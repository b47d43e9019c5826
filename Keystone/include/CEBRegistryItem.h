#pragma once

#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "CEBString.h"
#include "KeystoneExport.h"

#include <cstdint>

// A listener of a preference key's changes: Emit(previous value, current
// value), both blocks valid only during the call.
using CEBRegistrySignal = CEBBaseSignal<void *, void *>;

// One preference key: a name, a typed value per layer (0 the scene, 3 the
// user's file, 4 the computer's file, 5 the registered default) and the
// current value, which is that of the lowest-numbered layer holding one.
// Listeners hear (previous, current) whenever the current value changes.
// The key owns its values and its listeners.
class KEYSTONE_API CEBRegistryItem {
public:
  static constexpr uint32_t m_LayerCount = 6;
  static constexpr uint32_t m_DefaultLayer = 5;

  // An untyped key with no values and no listeners.
  explicit CEBRegistryItem(const CEBString &name);
  // A key owns its values: it is never copied.
  CEBRegistryItem(const CEBRegistryItem &) = delete;
  CEBRegistryItem &operator=(const CEBRegistryItem &) = delete;
  ~CEBRegistryItem();

  // Gives the key a type and makes its current and previous values (zero or
  // empty); the layers stay empty. False, leaving the key untyped, when the
  // type cannot be made.
  bool Create(uint32_t type, uint32_t dim);
  // Frees every value; the key becomes untyped.
  void Destroy();
  bool IsCreated() const { return m_Type != 0; }
  CEBString GetName() const { return m_Name; }
  uint32_t GetType() const { return m_Type; }
  uint32_t GetDim() const { return m_Dim; }
  bool HasData(uint32_t layer) const { return layer < m_LayerCount && m_Data[layer]; }
  // The value held in a layer (null when empty), not a copy.
  void *GetLayerData(uint32_t layer) const { return layer < m_LayerCount ? m_Data[layer] : nullptr; }

  // Stores a copy of value (of the key's type and dimension) in a layer.
  void SetDataC(uint32_t layer, void *value);
  // The same for the default layer, only while it is empty.
  void SetDefaultDataC(void *value);
  void ClearData(uint32_t layer);

  // The current value block (the same block for the key's whole life).
  void *GetData() const { return m_pCurrent; }
  // A new copy of the current value; the caller frees it (CEBData::DeleteData).
  void *GetDataC() const;
  // Copies the current value into the caller's value.
  void *CopyData(void *destination) const;
  // Copies the current value into variable now and after every change.
  void SynchronizeData(void *variable);

  void OnChangedEmitSignal(void *previous, void *current);
  uint32_t OnChangedConnectSignal(CEBSignal *signal);
  // Deletes the first listener with that data word or id.
  void OnChangedDisconnectSignalByData(uintptr_t data);
  void OnChangedDisconnectSignalById(uint32_t id);

  CEBPtrArray<CEBSignal> OnChangedSignalArray{64};

private:
  // The lowest-numbered layer holding a value; m_LayerCount when none does.
  uint32_t GetHighestPriority() const;
  void Lock();
  void Unlock();
  void OnSynchronize(void *previous, void *current, uintptr_t data);

  CEBString m_Name;
  uint32_t m_Type = 0;
  uint32_t m_Dim = 0;
  void *m_Data[m_LayerCount] = {};
  void *m_pCurrent = nullptr;
  void *m_pPrevious = nullptr;
};

extern template class KEYSTONE_API CEBPtrArray<CEBRegistryItem>;
