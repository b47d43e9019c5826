#pragma once

#include "SonkitExport.h"

#include <cstdint>

class CSoAudio;

// Plays one audio into the device. A channel holds a reference on its audio
// while it has one; its position counts sample frames of that audio (the
// audio's rate per second). Play and Stop act at once; a position past the
// end plays nothing.
class SONKIT_API CSoChannel {
public:
  enum EState : uint32_t { SO_STOPPED = 0, SO_PLAYING = 1 };

  CSoChannel();
  // Stops the channel and releases its audio.
  virtual ~CSoChannel();
  CSoChannel(const CSoChannel &) = delete;
  CSoChannel &operator=(const CSoChannel &) = delete;

  // Takes a reference on the audio (and drops the one on the former audio);
  // the channel stops and its position goes back to 0. play: start playing
  // at once. False, leaving the channel as it was, for a null audio.
  bool Create(CSoAudio *audio, bool play);
  // Moves to a sample frame of the audio, also while playing.
  void SetPosition(unsigned long position);
  // Starts playing at the channel's position (or at frame 0 with fromStart),
  // also when already playing. loop: start again at frame 0 after the end
  // instead of stopping. A position at or past the end plays nothing: the
  // channel stays stopped (the call still counts). False without an audio.
  bool Play(bool loop, bool fromStart);
  void Stop();

  CSoAudio *GetAudio() const { return m_pAudio; }
  EState GetState() const;
  bool IsPlaying() const { return GetState() == SO_PLAYING; }
  bool IsLooping() const;
  unsigned long GetPosition() const;
  // How many times Play started the channel: a test hook.
  uint32_t GetPlayCount() const;

private:
  friend class SoMixer;

  // Written on the caller's thread under the mixer's lock; the device's
  // callback reads them and moves the position under the same lock.
  CSoAudio *m_pAudio = nullptr;
  EState m_State = SO_STOPPED;
  bool m_Loop = false;
  unsigned long m_Position = 0;
  // The part of a frame that resampling has moved past m_Position.
  double m_Fraction = 0;
  uint32_t m_PlayCount = 0;
};
