#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

class CSoChannel;

// The one output device and the channels that play into it. The device's
// callback runs on SDL's audio thread: it takes the lock, touches only the
// channels, their audio data and its own buffers, never allocates and never
// calls out of the library.
class SoMixer {
public:
  static SoMixer &Get();

  SoMixer(const SoMixer &) = delete;
  SoMixer &operator=(const SoMixer &) = delete;

  // Guards every channel field and audio data that the callback reads.
  std::mutex &GetMutex() { return m_Mutex; }

  // Channels enter at construction and leave at destruction.
  void Add(CSoChannel *channel);
  void Remove(CSoChannel *channel);

  bool Open();
  void Close();
  bool IsOpen() const { return m_Device != 0; }
  uint32_t GetRate() const { return IsOpen() ? uint32_t(m_Spec.freq) : 0; }
  uint32_t GetChannels() const { return IsOpen() ? uint32_t(m_Spec.channels) : 0; }
  uint64_t GetCallbackCount() const { return m_CallbackCount.load(std::memory_order_relaxed); }

  // One object for the process, built before any code runs.
  constexpr SoMixer() = default;
  ~SoMixer();

private:

  static void SDLCALL Callback(void *userdata, Uint8 *stream, int length);
  // Adds every playing channel into the buffer, under the lock.
  void Mix(float *out, int frames);
  void MixChannel(CSoChannel &channel, std::span<float> out);

  std::mutex m_Mutex;
  std::vector<CSoChannel *> m_Channels;
  SDL_AudioDeviceID m_Device = 0;
  SDL_AudioSpec m_Spec{};
  std::atomic<uint64_t> m_CallbackCount{0};
};
