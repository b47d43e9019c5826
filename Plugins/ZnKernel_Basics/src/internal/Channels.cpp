/*
 * Looks up a channel by logical id in an object's record. It hands back the output buffer only
 * when the type, count and data match what the caller asks for; a channel that is found but has
 * another shape is logged and treated as absent.
 */
#include "internal/Channels.h"

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBRepository.h"
#include "ZnInterpolator.h"
#include "ZnRecord.h"
#include "ZnUnknown.h"

namespace znx {

void *ChannelOutput(ZnUnknown &object, uint32_t logicalId, uint32_t type, uint32_t dim, uint32_t baseClassId) {
  ZnInterpolator *channel = object.GetRecord().Find(logicalId);
  if (!channel)
    return nullptr;
  const uint32_t outType = channel->GetOutputType();
  // A nonzero type must match exactly; zero accepts only object types derived from baseClassId.
  const bool typeFits = type ? outType == type
                             : outType >= CEBData::m_FirstObjectType &&
                                   CEBRepository::IsDerivedFrom(outType, baseClassId);
  if (typeFits && channel->GetOutputDim() == dim && channel->GetOutputData())
    return channel->GetOutputData();
  CEBLog::Warning(CEBString("[") + object.GetClassNameA() + " " + object.GetName() + "] channel [" +
                  channel->GetName() + "] has the wrong value type or count, ignored");
  return nullptr;
}

} // namespace znx
