/*
 * Reads and evaluates a time-independent aspect-ratio channel. OnRead accepts it only when the
 * base read succeeds and znx::CheckShape agrees with U32 x 2 in and F64 x 1 out. Both evaluations
 * ignore the time and use znx::FirstValue: the input evaluation copies that value whole, and the
 * output evaluation divides its two numbers.
 */
#include "ZnxAspectRatioInterpolator.h"

#include <cstring>

#include "CEBData.h"
#include "internal/KeyList.h"
#include "internal/NewKeyframe.h"
#include "internal/Shapes.h"

bool ZnxAspectRatioInterpolator::OnRead(CEBNodeParser &parser, uint32_t flags) {
  return ZnStaticInterpolator::OnRead(parser, flags) &&
         znx::CheckShape(*this, {CEBData::TypeU32, 2, CEBData::TypeF64, 1});
}

ZnKeyframe *ZnxAspectRatioInterpolator::NewKeyframe() {
  // New keys are class-112 keyframes with a two-U32 input at frame 0.
  return znx::NewKeyframeFromText(112, "Input { \"U32\", 2 } Frame { 0.0 }");
}

void *ZnxAspectRatioInterpolator::EvaluateInput(float time, void *buffer) {
  if (const void *first = znx::FirstValue(*this); first && buffer)
    std::memcpy(buffer, first, CEBData::GetDataSize(GetInputType(), GetInputDim()));
  return buffer;
}

void *ZnxAspectRatioInterpolator::EvaluateOutput(float time, void *buffer) {
  if (!buffer)
    return buffer;
  double ratio = 1.0;
  // A size of 768, 576 gives 768 / 576 = 1.333...; when there is no stored value the ratio also
  // stays 1.
  if (const auto *size = static_cast<const uint32_t *>(znx::FirstValue(*this)); size && size[1] != 0)
    ratio = static_cast<double>(size[0]) / static_cast<double>(size[1]);
  *static_cast<double *>(buffer) = ratio;
  return buffer;
}
