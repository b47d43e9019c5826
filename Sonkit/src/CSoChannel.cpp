#include "CSoChannel.h"

#include "CEBLog.h"
#include "CSoAudio.h"
#include "internal/SoMixer.h"

CSoChannel::CSoChannel() { SoMixer::Get().Add(this); }

CSoChannel::~CSoChannel() {
  // Out of the mixer first: once Remove returns, the callback no longer
  // reads this channel or its audio.
  SoMixer::Get().Remove(this);
  if (m_pAudio)
    m_pAudio->Release();
}

bool CSoChannel::Create(CSoAudio *audio, bool play) {
  if (!audio) {
    CEBLog::Warning("[CSoChannel] cannot play without an audio");
    return false;
  }
  audio->AddRef();
  CSoAudio *former = nullptr;
  {
    std::lock_guard lock(SoMixer::Get().GetMutex());
    former = m_pAudio;
    m_pAudio = audio;
    m_State = SO_STOPPED;
    m_Loop = false;
    m_Position = 0;
    m_Fraction = 0;
  }
  // Released outside the lock: the last release destroys the audio, whose
  // data the callback may be about to read only under the lock.
  if (former)
    former->Release();
  if (play)
    Play(false, true);
  return true;
}

void CSoChannel::SetPosition(unsigned long position) {
  std::lock_guard lock(SoMixer::Get().GetMutex());
  m_Position = position;
  m_Fraction = 0;
}

bool CSoChannel::Play(bool loop, bool fromStart) {
  std::lock_guard lock(SoMixer::Get().GetMutex());
  if (!m_pAudio)
    return false;
  if (fromStart) {
    m_Position = 0;
    m_Fraction = 0;
  }
  m_Loop = loop;
  ++m_PlayCount;
  m_State = m_Position < m_pAudio->GetFrameCount() ? SO_PLAYING : SO_STOPPED;
  return true;
}

void CSoChannel::Stop() {
  std::lock_guard lock(SoMixer::Get().GetMutex());
  m_State = SO_STOPPED;
}

CSoChannel::EState CSoChannel::GetState() const {
  std::lock_guard lock(SoMixer::Get().GetMutex());
  return m_State;
}

bool CSoChannel::IsLooping() const {
  std::lock_guard lock(SoMixer::Get().GetMutex());
  return m_Loop;
}

unsigned long CSoChannel::GetPosition() const {
  std::lock_guard lock(SoMixer::Get().GetMutex());
  return m_Position;
}

uint32_t CSoChannel::GetPlayCount() const {
  std::lock_guard lock(SoMixer::Get().GetMutex());
  return m_PlayCount;
}
