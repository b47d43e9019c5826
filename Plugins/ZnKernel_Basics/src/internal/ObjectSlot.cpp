#include "internal/ObjectSlot.h"

#include "CEBData.h"
#include "CEBRepository.h"
#include "ZnInterpolator.h"
#include "ZnUnknown.h"

namespace znx {

CEBFactoryObject **ObjectSlot(ZnUnknown &object, uint32_t logicalId, uint32_t baseClassId) {
  ZnInterpolator *channel = object.GetRecord().Find(logicalId);
  if (!channel || channel->GetOutputDim() < 1 || channel->GetOutputType() < CEBData::m_FirstObjectType ||
      !CEBRepository::IsDerivedFrom(channel->GetOutputType(), baseClassId))
    return nullptr;
  // A channel evaluated for the first time gets its buffer here, as the
  // object's own update would make it.
  return static_cast<CEBFactoryObject **>(channel->MakeOutputData());
}

} // namespace znx
