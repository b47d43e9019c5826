/*
 * A one-value channel: both evaluations copy the value from FirstValue into a buffer whatever the
 * time, and OnRead fails unless the record passes the shape check.
 */
#include "ZnxStaticInterpolator.h"

#include "CEBData.h"
#include "internal/KeyList.h"
#include "internal/NewKeyframe.h"
#include "internal/Shapes.h"

bool ZnxStaticInterpolator::OnRead(CEBNodeParser &parser, uint32_t flags) {
  return ZnStaticInterpolator::OnRead(parser, flags) && znx::CheckShape(*this, {}, znx::Repeat::TypeAndCount);
}

ZnKeyframe *ZnxStaticInterpolator::NewKeyframe() {
  return znx::NewKeyframeFromText(112, znx::InputByName(*this) + "Frame { 0.0 }");
}

void *ZnxStaticInterpolator::EvaluateInput(float time, void *buffer) {
  if (!buffer)
    return buffer;
  return CEBData::CopyData(GetInputType(), GetInputDim(), znx::FirstValue(*this), buffer);
}

void *ZnxStaticInterpolator::EvaluateOutput(float time, void *buffer) {
  // When this allocates, the new buffer is what gets returned; a failed allocation returns null.
  if (!buffer)
    buffer = CEBData::NewData(GetInputType(), GetInputDim());
  if (!buffer)
    return buffer;
  CEBData::CopyData(GetInputType(), GetInputDim(), znx::FirstValue(*this), buffer);
  return buffer;
}
