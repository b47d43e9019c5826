#pragma once

#include <cstdint>
#include <memory>

#include "CEBSignal.h"
#include "CEBString.h"
#include "ZnSound.h"

class CSoAudio;
class ZnInterpolator;

// A sound whose audio is read from the PCM WAV file that its "Path" channel
// names, again whenever the path changes.
class ZnxStaticFileSound : public ZnSound {
public:
  static constexpr uint32_t m_ClassId = 1831;

  ZnxStaticFileSound();
  ~ZnxStaticFileSound() override;
  ZnxStaticFileSound(const ZnxStaticFileSound &) = delete;
  ZnxStaticFileSound &operator=(const ZnxStaticFileSound &) = delete;

  uint32_t GetClassId() override { return m_ClassId; }
  // Listens to the "Path" channel (once, also when read again).
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;

  // Reads the file and makes its audio the sound's. A file that cannot be
  // read or played logs "Sound file is not supported" and leaves the audio
  // as it was; false then.
  bool Load(const CEBString &path);

private:
  void OnPathChanged(float time, void *previous, void *current, uintptr_t data);
  void StopListening();

  // The channel listened to, with a reference of ours, so that taking the
  // listener out again never reaches a channel that a new read let go.
  ZnInterpolator *m_pPathChannel = nullptr;
  // The sound's own reference on its audio; channels playing it hold theirs.
  CSoAudio *m_pHeldAudio = nullptr;
};
