/*
 * Maps each watched object's id to its pointer and sets an entry to null when the class-wide
 * remove event reports that object, so Find returns null rather than a freed pointer. The
 * constructor connects its own member signal to that event and the destructor disconnects it by
 * the id it got back.
 */
#include "internal/CUIObjectWatch.h"

#include "CEBFactoryObject.h"

CUIObjectWatch::CUIObjectWatch()
    : m_pRemoveSignal(std::make_unique<CEBSignalM<CUIObjectWatch, CEBFactoryObject *>>(
          this, &CUIObjectWatch::OnRemove, reinterpret_cast<uintptr_t>(this))) {
  m_RemoveSignalId = CEBFactoryObject::OnRemoveConnectSignal(m_pRemoveSignal.get());
}

CUIObjectWatch::~CUIObjectWatch() { CEBFactoryObject::OnRemoveDisconnectSignalById(m_RemoveSignalId); }

bool CUIObjectWatch::Watch(CEBFactoryObject *object) {
  // try_emplace never overwrites. A nulled entry stays in the map, so the id of an object that is
  // gone cannot be watched again either.
  return object && m_Objects.try_emplace(object->GetId(), object).second;
}

CEBFactoryObject *CUIObjectWatch::Find(uint16_t id) const {
  const auto found = m_Objects.find(id);
  return found == m_Objects.end() ? nullptr : found->second;
}

void CUIObjectWatch::OnRemove(CEBFactoryObject *object, uintptr_t) {
  if (!object || m_Objects.empty())
    return;
  const auto found = m_Objects.find(object->GetId());
  if (found != m_Objects.end() && found->second == object)
    found->second = nullptr;
}
