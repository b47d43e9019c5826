#include "CSoAudio.h"

#include "CEBLog.h"
#include "internal/MixFormat.h"
#include "internal/SoMixer.h"

#include <SDL_error.h>

#include <cstring>
#include <new>

namespace {

bool isPlayable(const WAVEFORMATEX &format) {
  const uint32_t bits = format.wBitsPerSample;
  return format.wFormatTag == WAVE_FORMAT_PCM && format.nChannels >= 1 && format.nChannels <= 8 &&
         format.nSamplesPerSec > 0 && (bits == 8 || bits == 16 || bits == 24 || bits == 32) &&
         format.nBlockAlign == format.nChannels * bits / 8;
}

// 24-bit samples become the upper three bytes of 32-bit ones, which SDL
// converts like any other; little-endian, as WAV data is.
std::unique_ptr<unsigned char[]> widen24(const unsigned char *source, uint64_t samples) {
  std::unique_ptr<unsigned char[]> wide(new (std::nothrow) unsigned char[samples * 4]);
  if (!wide)
    return nullptr;
  for (uint64_t i = 0; i < samples; ++i) {
    wide[i * 4] = 0;
    std::memcpy(&wide[i * 4 + 1], source + i * 3, 3);
  }
  return wide;
}

} // namespace

CSoAudio::CSoAudio() = default;

// No channel holds this audio any more (each keeps a reference), so the
// device's callback no longer reads its data.
CSoAudio::~CSoAudio() { m_OnChangedSignalArray.DeleteAll(); }

bool CSoAudio::Create(const WAVEFORMATEX &format, long size, void *data) {
  std::unique_ptr<unsigned char[]> owned(static_cast<unsigned char *>(data));
  if (!isPlayable(format)) {
    CEBLog::Warning(CEBString("[CSoAudio] cannot play PCM data of format ") + uint32_t(format.wFormatTag) + ", " +
                    uint32_t(format.nChannels) + " channels, " + uint32_t(format.wBitsPerSample) + " bits, rate " +
                    format.nSamplesPerSec + ", block alignment " + uint32_t(format.nBlockAlign));
    return false;
  }
  if (size < 0 || (size > 0 && !owned)) {
    CEBLog::Warning("[CSoAudio] no sample data");
    return false;
  }
  WAVEFORMATEX held = format;
  held.cbSize = 0;
  const uint64_t frames = uint64_t(size) / format.nBlockAlign;
  if (format.wBitsPerSample == 24) {
    owned = widen24(owned.get(), frames * format.nChannels);
    if (!owned) {
      CEBLog::Warning("[CSoAudio] out of memory widening 24-bit samples");
      return false;
    }
    held.wBitsPerSample = 32;
    held.nBlockAlign = uint16_t(held.nChannels * 4);
  }
  held.nAvgBytesPerSec = held.nSamplesPerSec * held.nBlockAlign;
  // Converted here, on the caller's thread, so that the device's callback
  // only adds.
  std::vector<float> mix;
  if (!sonkit::ConvertToMix(held.nChannels, held.nSamplesPerSec, held.wBitsPerSample, owned.get(), frames, mix)) {
    CEBLog::Warning(CEBString("[CSoAudio] could not convert ") + uint32_t(held.nChannels) + " channels of " +
                    uint32_t(held.wBitsPerSample) + " bits for mixing: " + SDL_GetError());
    return false;
  }
  // An empty piece still needs a block, so that the audio counts as made.
  if (!owned)
    owned.reset(new unsigned char[1]);
  {
    // Channels playing this audio read its frames under the mixer's lock.
    std::lock_guard lock(SoMixer::Get().GetMutex());
    m_Format = held;
    m_Data.swap(owned);
    m_FrameCount = frames;
    m_MixFrames.swap(mix);
  }
  OnChangedEmitSignal(true);
  return true;
}

void CSoAudio::Destroy() {
  std::unique_ptr<unsigned char[]> former;
  std::vector<float> formerMix;
  {
    std::lock_guard lock(SoMixer::Get().GetMutex());
    former.swap(m_Data);
    formerMix.swap(m_MixFrames);
    m_Format = {};
    m_FrameCount = 0;
  }
  if (former)
    OnChangedEmitSignal(true);
}

void CSoAudio::OnChangedEmitSignal(bool changed) { ebEmitSignal<bool>(m_OnChangedSignalArray, changed); }

uint32_t CSoAudio::OnChangedConnectSignal(CSoAudioChangedSignal *signal) {
  return ebConnectSignal(m_OnChangedSignalArray, signal);
}

void CSoAudio::OnChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(m_OnChangedSignalArray, data, true);
}

void CSoAudio::OnChangedDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(m_OnChangedSignalArray, id, true);
}
