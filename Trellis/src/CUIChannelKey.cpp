/*
 * Writes a value into an animation channel as a key at a given time, first pushing an undo state,
 * and does nothing when the channel already yields that value there. GetWriteTime picks the time:
 * 0 for a null or static channel or when there is no time manager, else the time manager's
 * absolute time.
 */
#include "CUIChannelKey.h"

#include "CEBData.h"
#include "CEBLog.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframeRangeState.h"
#include "ZnStaticInterpolator.h"
#include "ZnTimeMgr.h"

#include <memory>

namespace {

// Deleter that gives the scratch input buffer back to the channel that made it, on every return
// path.
struct InputData {
  ZnInterpolator *channel;
  void operator()(void *data) const { channel->DeleteInputData(data); }
};

} // namespace

float CUIChannelKey::GetWriteTime(ZnInterpolator *channel) {
  if (!channel || channel->IsDerivedFrom(ZnStaticInterpolator::m_ClassId))
    return 0.0f;
  ZnTimeMgr *timeMgr = ZnContext::GetTimeMgr();
  return timeMgr ? timeMgr->GetAbs() : 0.0f;
}

bool CUIChannelKey::Write(ZnInterpolator *channel, float time, void *values, const MakeState &makeState) {
  if (!channel || !values)
    return false;
  const std::unique_ptr<void, InputData> current(channel->NewInputData(), InputData{channel});
  if (!current)
    return false;
  channel->EvaluateInput(time, current.get());
  // Equal values mean no undo state and no key: false.
  if (CEBData::CompareData(channel->GetInputType(), channel->GetInputDim(), values, current.get()))
    return false;

  ZnState *state = makeState ? makeState(channel, time) : new ZnKeyframeRangeState(channel, time);
  if (state)
    ZnContext::GetHistory()->Insert(state);
  // An existing key at that time takes the values in place; otherwise a new key is made from them.
  if (ZnKeyframeItem *item = channel->GetItem(time)) {
    item->GetO()->SetDataC(values);
    channel->OnChanged(item);
  } else if (!channel->Add(channel->NewC(values, time))) {
    // Add logs the refusal and releases the key.
    CEBLog::Error("[" + channel->GetName() + "] the key could not be added");
  }
  channel->MakeOutputData();
  channel->SetOutputDataE(time);
  return true;
}
