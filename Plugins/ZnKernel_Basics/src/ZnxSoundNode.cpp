/*
 * Keeps a playback channel in step with the play manager and the time line. The constructor hooks
 * the node to the manager's play, pause and stop events, and the destructor unhooks it. OnUpdate
 * makes the channel on the first update and restarts playback when time runs backwards during
 * play. PlayFromCurrentTime seeks the channel to the time manager's absolute time and then plays.
 */
#include "ZnxSoundNode.h"

#include <algorithm>
#include <cstdint>

#include "CSoAudio.h"
#include "ZnContext.h"
#include "ZnPlayMgr.h"
#include "ZnSound.h"
#include "ZnTimeMgr.h"
#include "internal/ObjectSlot.h"

namespace {
constexpr uint32_t kSoundId = 1813;
} // namespace

ZnxSoundNode::ZnxSoundNode() {
  if (ZnPlayMgr *play = ZnContext::GetPlayMgr()) {
    // The node's address is the data of all three signals, so the destructor can remove them by
    // that value alone.
    const auto data = reinterpret_cast<uintptr_t>(this);
    play->OnPauseConnectSignal(new CEBSignalM<ZnxSoundNode>(this, &ZnxSoundNode::OnStopSignal, data));
    play->OnPlayConnectSignal(new CEBSignalM<ZnxSoundNode>(this, &ZnxSoundNode::OnPlaySignal, data));
    play->OnStopConnectSignal(new CEBSignalM<ZnxSoundNode>(this, &ZnxSoundNode::OnStopSignal, data));
  }
}

ZnxSoundNode::~ZnxSoundNode() {
  if (ZnPlayMgr *play = ZnContext::GetPlayMgr()) {
    const auto data = reinterpret_cast<uintptr_t>(this);
    play->OnPauseDisconnectSignalByData(data);
    play->OnPlayDisconnectSignalByData(data);
    play->OnStopDisconnectSignalByData(data);
  }
}

ZnSound *ZnxSoundNode::GetSound() {
  return znx::SlotObject<ZnSound>(znx::ObjectSlot(*this, kSoundId, ZnSound::m_ClassId));
}

void ZnxSoundNode::OnUpdate(float time, uint32_t flags) {
  ZnNode::OnUpdate(time, flags);
  if (m_ChannelPending) {
    // Once only: a sound that gets its audio later is not played.
    m_ChannelPending = false;
    if (ZnSound *sound = GetSound(); sound && sound->GetAudio())
      m_Channel.Create(sound->GetAudio(), false);
  }
  const ZnPlayMgr *play = ZnContext::GetPlayMgr();
  // While playing, a time below the last update's time counts as a jump back, such as a loop, and
  // playback restarts at the new time.
  if (play && play->IsPlaying() && time < m_LastTime)
    PlayFromCurrentTime();
  m_LastTime = time;
}

void ZnxSoundNode::PlayFromCurrentTime() {
  ZnSound *sound = GetSound();
  CSoAudio *audio = sound ? sound->GetAudio() : nullptr;
  const ZnTimeMgr *timeMgr = ZnContext::GetTimeMgr();
  if (!audio || !timeMgr)
    return;
  // The absolute time is scaled by 0.001 and multiplied by the rate: a rate of 44100 and an
  // absolute time of 2000 give 44100 * 2000 * 0.001 = 88200.
  const double position = double(audio->GetRate()) * double(timeMgr->GetAbs()) * 0.001;
  // Before the start of the time line counts as its start.
  m_Channel.SetPosition(position > 0 ? static_cast<uint32_t>(std::min(position, double(UINT32_MAX))) : 0);
  m_Channel.Play(false, false);
}

void ZnxSoundNode::OnPlaySignal(uintptr_t) { PlayFromCurrentTime(); }

void ZnxSoundNode::OnStopSignal(uintptr_t) { m_Channel.Stop(); }
