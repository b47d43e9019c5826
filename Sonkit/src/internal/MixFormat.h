#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sonkit {

// Every audio is converted once, when it is made, to the mix format:
// interleaved 32-bit float stereo at the audio's own rate. The device
// callback then only resamples and adds, without converting or allocating.
constexpr int MixChannels = 2;

// Converts frames of interleaved PCM (8-bit unsigned, 16 or 32-bit signed,
// little-endian; 1 to 8 channels) to the mix format with an SDL audio
// stream, one output frame per input frame. False, with out empty, when SDL
// refuses the layout or memory runs out.
bool ConvertToMix(uint16_t channels, uint32_t rate, uint16_t bits, const unsigned char *data, uint64_t frames,
                  std::vector<float> &out);

// Adds one voice into out (interleaved mix-format frames): reads its frames
// from position on, stepping by step source frames per output frame with
// linear interpolation, and advances position. Returns the output frames
// written: fewer than out holds once the voice has run past its last frame.
size_t MixVoice(std::span<const float> frames, double &position, double step, std::span<float> out);

} // namespace sonkit
