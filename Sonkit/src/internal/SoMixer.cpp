#include "internal/SoMixer.h"

#include "CEBLog.h"
#include "CSoAudio.h"
#include "CSoChannel.h"
#include "internal/MixFormat.h"
#include "SonkitStart.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <span>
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
  // Float stereo: the channels are summed in the device's own format, and
  // SDL converts to whatever the hardware takes. The rate may change: the
  // mixer resamples each channel to it.
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = sonkit::MixChannels;
  wanted.samples = 1024;
  wanted.callback = &SoMixer::Callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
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
  if (frames <= 0 || m_Spec.freq <= 0 || m_Spec.channels != sonkit::MixChannels)
    return;
  const std::span<float> buffer(out, size_t(frames) * sonkit::MixChannels);
  for (CSoChannel *channel : m_Channels)
    MixChannel(*channel, buffer);
  for (float &sample : buffer)
    sample = std::clamp(sample, -1.0f, 1.0f);
}

void SoMixer::MixChannel(CSoChannel &channel, std::span<float> out) {
  if (channel.m_State != CSoChannel::SO_PLAYING || !channel.m_pAudio)
    return;
  const CSoAudio &audio = *channel.m_pAudio;
  const std::span<const float> frames(audio.m_MixFrames);
  const uint64_t count = frames.size() / sonkit::MixChannels;
  const double step = double(audio.GetRate()) / double(m_Spec.freq);
  double position = double(channel.m_Position) + channel.m_Fraction;
  while (!out.empty()) {
    const size_t written = sonkit::MixVoice(frames, position, step, out);
    out = out.subspan(written * sonkit::MixChannels);
    if (out.empty())
      break;
    // The end of the audio: a looping channel starts again at frame 0 with
    // what is left of its step.
    if (!channel.m_Loop || count == 0) {
      channel.m_State = CSoChannel::SO_STOPPED;
      break;
    }
    position = std::max(0.0, position - double(count));
  }
  const double whole = std::floor(position);
  channel.m_Position = static_cast<unsigned long>(std::min(whole, double(count)));
  channel.m_Fraction = position - whole;
}
