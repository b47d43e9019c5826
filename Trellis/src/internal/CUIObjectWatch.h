#pragma once

#include "CEBSignal.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class CEBFactoryObject;

// The objects one command works on, kept by id for as long as they live: an
// object is forgotten the moment its last reference goes, so that a later
// lookup never reaches a freed object, and an id is watched once, so that an
// object listed twice is handled once.
class CUIObjectWatch {
public:
  CUIObjectWatch();
  ~CUIObjectWatch();
  CUIObjectWatch(const CUIObjectWatch &) = delete;
  CUIObjectWatch &operator=(const CUIObjectWatch &) = delete;

  // False for null and for an id that is watched already.
  bool Watch(CEBFactoryObject *object);
  // The watched object of that id while it lives, else null.
  CEBFactoryObject *Find(uint16_t id) const;
  template <class T>
  T *Find(uint16_t id) const {
    return dynamic_cast<T *>(Find(id));
  }

private:
  void OnRemove(CEBFactoryObject *object, uintptr_t data);

  std::unordered_map<uint16_t, CEBFactoryObject *> m_Objects;
  // The class-wide event leaves its callback to us.
  std::unique_ptr<CEBBaseSignal<CEBFactoryObject *>> m_pRemoveSignal;
  uint32_t m_RemoveSignalId = 0;
};
