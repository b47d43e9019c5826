#include "internal/SoMixer.h"

#include "CEBLog.h"
#include "CSoChannel.h"
#include "SonkitStart.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {

constinit SoMixer g_Mixer;

// Unloading the library stops what it started. Defined after the mixer, so
// that it runs first: the device closes while the mixer still exists.
struct UnInitializeAtUnload {
  ~UnInitializeAtUnload() { sonkitUnInitialize(); }
} g_UnInitializeAtUnload;

} // namespace

SoMixer &SoMixer::Get() { return g_Mixer; }

SoMixer::~SoMixer() { Close(); }

void SoMixer::Add(CSoChannel *channel) {
  std::lock_guard lock(m_Mutex);
  m_Channels.push_back(channel);
}

void SoMixer::Remove(CSoChannel *channel) {
  std::lock_guard lock(m_Mutex);
  std::erase(m_Channels, channel);
}

bool SoMixer::Open() {
  if (IsOpen())
    return true;
  // Float samples: the channels are summed in the device's own format, and
  // SDL converts to whatever the hardware takes.
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = &SoMixer::Callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device == 0) {
    CEBLog::Error(CEBString("[CSoContext] could not open the sound device: ") + SDL_GetError());
    return false;
  }
  m_Spec = obtained;
  m_Device = device;
  SDL_PauseAudioDevice(m_Device, 0);
  return true;
}

void SoMixer::Close() {
  if (!IsOpen())
    return;
  // Not under the lock: closing waits for a running callback, which may be
  // waiting for the lock.
  SDL_CloseAudioDevice(m_Device);
  m_Device = 0;
  m_Spec = {};
}

void SDLCALL SoMixer::Callback(void *userdata, Uint8 *stream, int length) {
  auto *mixer = static_cast<SoMixer *>(userdata);
  mixer->m_CallbackCount.fetch_add(1, std::memory_order_relaxed);
  std::memset(stream, 0, size_t(length));
  const int frameBytes = int(sizeof(float)) * std::max<int>(mixer->m_Spec.channels, 1);
  mixer->Mix(reinterpret_cast<float *>(stream), length / frameBytes);
}

void SoMixer::Mix(float *out, int frames) {
  std::lock_guard lock(m_Mutex);
  // The channels are summed here once the sound node plays through them;
  // until then the device plays silence.
  (void)out;
  (void)frames;
}
