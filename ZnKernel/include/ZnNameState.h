#pragma once

#include "CEBNameable.h"
#include "CEBString.h"
#include "ZnState.h"

#include <cstdint>

class CEBFactoryObject;

// The name of one object. The swap gives the stored name back (made unique
// in the object's name space, so it may come back numbered).
class ZNKERNEL_API ZnNameState : public ZnState {
public:
  explicit ZnNameState(CEBNameable<CEBFactoryObject> *object);

  void OnUndo() override;
  void OnRedo() override;

private:
  void Replace();

  uint16_t m_ObjectId;
  CEBString m_Name;
};
