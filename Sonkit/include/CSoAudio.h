#pragma once

#include "CEBPtrArray.h"
#include "CEBRefCounter.h"
#include "CEBSignal.h"
#include "SonkitExport.h"
#include "WAVEFORMATEX.h"

#include <cstdint>
#include <memory>
#include <vector>

// Listeners of an audio's OnChanged: Emit(changed) with their data word.
using CSoAudioChangedSignal = CEBBaseSignal<bool>;

// A piece of PCM sound: a format and the interleaved sample frames. Audio is
// reference counted (a new one has count 0: whoever keeps it adds a
// reference); channels playing it hold a reference each.
class SONKIT_API CSoAudio : public CEBRefCounter {
public:
  CSoAudio();
  ~CSoAudio() override;
  CSoAudio(const CSoAudio &) = delete;
  CSoAudio &operator=(const CSoAudio &) = delete;

  // Takes the sample data, which must come from new unsigned char[]: the
  // audio owns it from the call on, also when the call fails (it is freed
  // then). PCM of 8, 16, 24 or 32 bits and 1 to 8 channels, at a rate above 0
  // and with a block alignment of channels x bytes per sample, is accepted;
  // 24-bit samples are widened to 32 bits here, and the frames are converted
  // once to the format that the device mixes. A trailing partial frame is
  // not played. On success the previous data is replaced and OnChanged(true)
  // announced; on failure (logged) the audio keeps what it had.
  bool Create(const WAVEFORMATEX &format, long size, void *data);
  // Frees the data; the audio is empty again. Announces OnChanged(true) when
  // there was data.
  void Destroy();
  bool IsCreated() const { return m_Data != nullptr; }

  // The format of the data as held (after widening).
  const WAVEFORMATEX &GetFormat() const { return m_Format; }
  // Sample frames per second: the unit of a channel's position.
  uint32_t GetRate() const { return m_Format.nSamplesPerSec; }
  uint32_t GetChannels() const { return m_Format.nChannels; }
  uint32_t GetBitsPerSample() const { return m_Format.wBitsPerSample; }
  uint32_t GetBlockAlign() const { return m_Format.nBlockAlign; }
  uint64_t GetFrameCount() const { return m_FrameCount; }
  // Bytes of whole frames held.
  uint64_t GetSize() const { return m_FrameCount * m_Format.nBlockAlign; }
  const unsigned char *GetData() const { return m_Data.get(); }

  // Changes of the data. Disconnecting deletes the signal.
  void OnChangedEmitSignal(bool changed);
  uint32_t OnChangedConnectSignal(CSoAudioChangedSignal *signal);
  void OnChangedDisconnectSignalByData(uintptr_t data);
  void OnChangedDisconnectSignalById(uint32_t id);
  CEBPtrArray<CEBSignal> *GetOnChangedSignalArray() { return &m_OnChangedSignalArray; }

private:
  friend class SoMixer;

  WAVEFORMATEX m_Format{};
  std::unique_ptr<unsigned char[]> m_Data;
  uint64_t m_FrameCount = 0;
  // The frames as the mixer adds them: float stereo at the audio's rate.
  std::vector<float> m_MixFrames;
  CEBPtrArray<CEBSignal> m_OnChangedSignalArray{64};
};
