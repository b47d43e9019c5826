/*
 * Two channel classes keyed by a single code byte: the blend-mode channel turns the code into a
 * PXWBLENDMODE record, and the jitter channel turns it into the address of a shared jitter sample
 * set. Both find the code with CodeAt, which takes the last key at or before the time, so the
 * values step from key to key and never blend. EvaluateInput of each writes the raw code, and
 * EvaluateOutput writes the value the code stands for. OnRead accepts a channel only when the base
 * read and a shape check both succeed, and NewKeyframe builds a key from one shared text template.
 */
#include "ZnxCodeInterpolators.h"

#include <GL/gl.h>

#include <cstring>

#include "CEBData.h"
#include "SZnJitter2d.h"
#include "internal/Channels.h"
#include "internal/KeyList.h"
#include "internal/NewKeyframe.h"
#include "internal/Shapes.h"
#include "pxwDrawState.h"

#ifndef GL_FUNC_ADD
// These blend equations are defined here only when the included GL header does not already provide
// them.
#define GL_FUNC_ADD 0x8006
#define GL_MIN 0x8007
#define GL_MAX 0x8008
#define GL_FUNC_SUBTRACT 0x800A
#endif

namespace {

using znx::kTypeBlendMode;
// One "U8" value at frame 0, shared by both classes' NewKeyframe.
constexpr const char *kCodeKeyText = "Input { \"U8\", 1 } Frame { 0.0 }";

// The code of the last key at or before the time, else of the first key,
// else the default.
uint8_t CodeAt(ZnInterpolator &ip, float time) {
  // Example: with keys at frame 0 (code 1) and frame 10 (code 3), a time of 5 gives 1. When
  // neither a key nor a first value yields data, the result is 0, which BlendModeOf leaves
  // disabled and JitterOf maps to one sample.
  const void *value = nullptr;
  if (ZnKeyframe *key = znx::KeyOf(ip.GetPreviousItem(time, true)))
    value = key->GetData();
  else
    value = znx::FirstValue(ip);
  // Only the first byte of the key's data is read.
  return value ? *static_cast<const uint8_t *>(value) : 0;
}

PXWBLENDMODE BlendModeOf(uint8_t code) {
  PXWBLENDMODE mode;
  std::memset(&mode, 0, sizeof mode); // the unused bytes take part in comparisons
  // Code 0 and any unlisted code keep this add equation, with blending left disabled.
  mode.equation = GL_FUNC_ADD;
  auto set = [&](uint32_t source, uint32_t destination, uint32_t equation) {
    mode.enabled = 1;
    mode.srcFactor = source;
    mode.dstFactor = destination;
    mode.equation = equation;
  };
  // Example: code 3 gives additive ONE/ONE with FUNC_ADD. Code 4 keeps the same factors but
  // subtracts.
  switch (code) {
  case 1: set(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD); break;
  case 2: set(GL_DST_COLOR, GL_ZERO, GL_FUNC_ADD); break;
  case 3: set(GL_ONE, GL_ONE, GL_FUNC_ADD); break;
  case 4: set(GL_ONE, GL_ONE, GL_FUNC_SUBTRACT); break;
  case 5: set(GL_ONE, GL_ONE, GL_MIN); break;
  case 6: set(GL_ONE, GL_ONE, GL_MAX); break;
  default: break;
  }
  return mode;
}

// Counts with no set of their own, such as 0, 7 or 10, fall to g_Jitter1.
const SZnJitter2d *JitterOf(uint8_t code) {
  switch (code) {
  case 2: return &g_Jitter2;
  case 3: return &g_Jitter3;
  case 4: return &g_Jitter4;
  case 5: return &g_Jitter5;
  case 6: return &g_Jitter6;
  case 8: return &g_Jitter8;
  case 9: return &g_Jitter9;
  case 12: return &g_Jitter12;
  case 16: return &g_Jitter16;
  default: return &g_Jitter1;
  }
}

} // namespace

// Fails unless the input is one U8 and the output is one kTypeBlendMode value.
bool ZnxBlendModeInterpolator::OnRead(CEBNodeParser &parser, uint32_t flags) {
  return ZnDynamicInterpolator::OnRead(parser, flags) &&
         znx::CheckShape(*this, {CEBData::TypeU8, 1, kTypeBlendMode, 1});
}

ZnKeyframe *ZnxBlendModeInterpolator::NewKeyframe() { return znx::NewKeyframeFromText(112, kCodeKeyText); }

void *ZnxBlendModeInterpolator::EvaluateInput(float time, void *buffer) {
  if (buffer)
    *static_cast<uint8_t *>(buffer) = CodeAt(*this, time);
  return buffer;
}

void *ZnxBlendModeInterpolator::EvaluateOutput(float time, void *buffer) {
  if (buffer) {
    // The whole record is copied, so the buffer must hold a PXWBLENDMODE.
    const PXWBLENDMODE mode = BlendModeOf(CodeAt(*this, time));
    std::memcpy(buffer, &mode, sizeof mode);
  }
  return buffer;
}

bool ZnxJitterInterpolator::OnRead(CEBNodeParser &parser, uint32_t flags) {
  // The "U32" x 1 that scenes declare is no address wide; the value buffers
  // that the kernel makes for it are (CEBData::NewData).
  return ZnStaticInterpolator::OnRead(parser, flags) && znx::CheckShape(*this, {CEBData::TypeU8, 1, 0, 0});
}

ZnKeyframe *ZnxJitterInterpolator::NewKeyframe() { return znx::NewKeyframeFromText(112, kCodeKeyText); }

void *ZnxJitterInterpolator::EvaluateInput(float time, void *buffer) {
  if (buffer)
    *static_cast<uint8_t *>(buffer) = CodeAt(*this, time);
  return buffer;
}

void *ZnxJitterInterpolator::EvaluateOutput(float time, void *buffer) {
  if (!buffer)
    return buffer;
  // The whole address: every output buffer of this class is pointer-sized.
  const SZnJitter2d *set = JitterOf(CodeAt(*this, time));
  // The pointer value itself is copied, not the samples it points at.
  std::memcpy(buffer, &set, sizeof set);
  return buffer;
}
