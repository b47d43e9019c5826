/*
 * Undo state for an object's name. Each undo or redo swaps the stored name with that of the object
 * found by id, so repeated calls toggle between the two.
 */
#include "ZnNameState.h"

#include "CEBFactoryObject.h"

ZnNameState::ZnNameState(CEBNameable<CEBFactoryObject> *object)
    : m_ObjectId(object ? object->GetId() : m_NoObject), m_Name(object ? object->GetName() : CEBString()) {}

void ZnNameState::OnUndo() { Replace(); }

void ZnNameState::OnRedo() { Replace(); }

void ZnNameState::Replace() {
  if (m_ObjectId == m_NoObject)
    return;
  CEBFactoryObject *object = CEBFactoryObject::GetObjectA(m_ObjectId);
  if (!object)
    return;
  CEBString current = object->GetName();
  object->SetName(m_Name);
  m_Name = current;
}
