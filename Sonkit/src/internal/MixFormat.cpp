#include "internal/MixFormat.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

namespace sonkit {

namespace {

struct StreamFree {
  void operator()(SDL_AudioStream *stream) const { SDL_FreeAudioStream(stream); }
};

SDL_AudioFormat SdlFormat(uint16_t bits) {
  switch (bits) {
  case 8:
    return AUDIO_U8;  // 8-bit WAV samples are unsigned
  case 16:
    return AUDIO_S16LSB;
  default:
    return AUDIO_S32LSB;
  }
}

// Takes what the stream holds, up to the frames still missing.
bool Drain(SDL_AudioStream *stream, std::vector<float> &out, uint64_t &written, uint64_t frames) {
  while (written < frames) {
    const uint64_t room = (frames - written) * MixChannels * sizeof(float);
    const int got = SDL_AudioStreamGet(stream, out.data() + written * MixChannels,
                                       static_cast<int>(std::min<uint64_t>(room, INT_MAX / 2)));
    if (got < 0)
      return false;
    if (got == 0)
      return true;
    written += uint64_t(got) / (MixChannels * sizeof(float));
  }
  return true;
}

} // namespace

bool ConvertToMix(uint16_t channels, uint32_t rate, uint16_t bits, const unsigned char *data, uint64_t frames,
                  std::vector<float> &out) {
  out.clear();
  if (frames == 0)
    return true;
  // The same rate in and out: the stream only converts samples and channels,
  // which gives exactly one output frame per input frame. SDL's resampler
  // would lose frames at the end; resampling is the mixer's, so positions
  // stay exact over long sounds.
  const int streamRate = static_cast<int>(std::clamp<uint32_t>(rate, 1, 384000));
  std::unique_ptr<SDL_AudioStream, StreamFree> stream(SDL_NewAudioStream(
      SdlFormat(bits), static_cast<Uint8>(channels), streamRate, AUDIO_F32SYS, MixChannels, streamRate));
  if (!stream)
    return false;
  try {
    out.resize(frames * MixChannels);
  } catch (const std::bad_alloc &) {
    return false;
  }
  const uint64_t frameBytes = uint64_t(channels) * (bits / 8);
  constexpr uint64_t ChunkFrames = 16384;
  uint64_t written = 0;
  bool ok = true;
  for (uint64_t frame = 0; ok && frame < frames; frame += ChunkFrames) {
    const uint64_t count = std::min(ChunkFrames, frames - frame);
    ok = SDL_AudioStreamPut(stream.get(), data + frame * frameBytes, static_cast<int>(count * frameBytes)) == 0 &&
         Drain(stream.get(), out, written, frames);
  }
  ok = ok && SDL_AudioStreamFlush(stream.get()) == 0 && Drain(stream.get(), out, written, frames);
  if (!ok || written != frames) {
    out.clear();
    out.shrink_to_fit();
    return false;
  }
  return true;
}

size_t MixVoice(std::span<const float> frames, double &position, double step, std::span<float> out) {
  const uint64_t count = frames.size() / MixChannels;
  const size_t outFrames = out.size() / MixChannels;
  size_t i = 0;
  for (; i < outFrames; ++i) {
    if (!(position >= 0) || position >= double(count))
      break;
    const uint64_t index = static_cast<uint64_t>(position);
    const float t = static_cast<float>(position - double(index));
    const float *a = &frames[index * MixChannels];
    // The last frame holds: nothing follows it to blend towards.
    const float *b = index + 1 < count ? a + MixChannels : a;
    out[i * MixChannels] += a[0] + (b[0] - a[0]) * t;
    out[i * MixChannels + 1] += a[1] + (b[1] - a[1]) * t;
    position += step;
  }
  return i;
}

} // namespace sonkit
