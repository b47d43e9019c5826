#pragma once

#include <cstdint>

#include "CSoChannel.h"
#include "ZnNode.h"

class ZnSound;

// Plays its sound in step with the time line: from the current time when
// playback starts, again from the new time when playback jumps back (a
// loop), and stops on pause and stop. It draws nothing.
class ZnxSoundNode : public ZnNode {
public:
  static constexpr uint32_t m_ClassId = 1830;

  ZnxSoundNode();
  ~ZnxSoundNode() override;
  ZnxSoundNode(const ZnxSoundNode &) = delete;
  ZnxSoundNode &operator=(const ZnxSoundNode &) = delete;

  uint32_t GetClassId() override { return m_ClassId; }
  // Evaluates the record; the first update makes the playback channel when
  // the sound has an audio by then.
  void OnUpdate(float time, uint32_t flags) override;

  // The playback channel (the tests look at it).
  CSoChannel &GetChannel() { return m_Channel; }

private:
  // The sound that the "Sound" channel holds; null when there is none or the
  // channel is missing.
  ZnSound *GetSound();
  void PlayFromCurrentTime();
  void OnPlaySignal(uintptr_t data);
  void OnStopSignal(uintptr_t data);

  CSoChannel m_Channel;
  bool m_ChannelPending = true;
  float m_LastTime = 0.0f;
};
