/*
 * Keeps a fixed number of groups of object ids. StoreGroup replaces group n with the ids of the
 * current multiple selection, and SelectGroup makes the live objects with those ids the selection.
 * Ids whose objects are gone are skipped, and any n out of range does nothing.
 */
#include "CUISelectionGroupMgr.h"

#include "CEBFactoryObject.h"
#include "CEBPtrArray.h"
#include "ZnContext.h"
#include "ZnSelectionMgr.h"

std::array<CEBArray<uint16_t>, CUISelectionGroupMgr::m_GroupCount> CUISelectionGroupMgr::m_Group;

void CUISelectionGroupMgr::StoreGroup(uint32_t n) {
  if (n >= m_GroupCount)
    return;
  CEBArray<uint16_t> &group = m_Group[n];
  group.RemoveAll();
  for (CEBFactoryObject *object : *ZnContext::GetSelectionMgr()->GetMultipleObjects())
    if (object) {
      const uint16_t id = object->GetId();
      group.AddLast(&id);
    }
}

void CUISelectionGroupMgr::SelectGroup(uint32_t n) {
  if (n >= m_GroupCount)
    return;
  CEBPtrArray<CEBFactoryObject> objects(64);
  for (uint16_t id : m_Group[n])
    if (CEBFactoryObject *object = CEBFactoryObject::GetObjectA(id))
      objects.AddLast(object);
  ZnContext::GetSelectionMgr()->ReplaceObjects(&objects);
}
