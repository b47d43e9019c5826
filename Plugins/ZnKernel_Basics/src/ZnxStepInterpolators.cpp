/*
 * Two keyed channels that share helpers. Step copies the value of the key before the time, or the
 * first value when there is no such key. Lerp blends two keys of float or double components. The
 * linear channel falls back to Step for other types, and whenever a key, a key's data or the
 * buffer is missing.
 */
#include "ZnxStepInterpolators.h"

#include "CEBData.h"
#include "internal/KeyList.h"
#include "internal/NewKeyframe.h"
#include "internal/Shapes.h"

namespace {

std::string KeyText(ZnInterpolator &ip) { return znx::InputByCode(ip) + " Frame { 0.0 }"; }

void *Step(ZnInterpolator &ip, float time, void *buffer) {
  if (!buffer)
    return buffer;
  ZnKeyframe *key = znx::KeyOf(ip.GetPreviousItem(time, true));
  void *value = key ? key->GetData() : znx::FirstValue(ip);
  // A missing value leaves the buffer as it was.
  if (value)
    CEBData::CopyData(ip.GetInputType(), ip.GetInputDim(), value, buffer);
  return buffer;
}

template <class T>
void Lerp(ZnKeyframe *k1, ZnKeyframe *k2, float time, uint32_t dim, void *buffer) {
  // u is the time's fraction between the two keys: keys at frames 10 and 20 with values 2 and 6
  // give, at time 15, u = 0.5 and an output of 2 + 0.5 * (6 - 2) = 4.
  const float u = static_cast<float>((double(time) - k1->GetFrame()) / (double(k2->GetFrame()) - k1->GetFrame()));
  const auto *y1 = static_cast<const T *>(k1->GetData());
  const auto *y2 = static_cast<const T *>(k2->GetData());
  auto *out = static_cast<T *>(buffer);
  for (uint32_t i = 0; i < dim; ++i)
    out[i] = y1[i] + static_cast<T>(u) * (y2[i] - y1[i]);
}

} // namespace

bool ZnxConstantInterpolator::OnRead(CEBNodeParser &parser, uint32_t flags) {
  return ZnDynamicInterpolator::OnRead(parser, flags) && znx::CheckShape(*this, {}, znx::Repeat::TypeAndCount);
}

ZnKeyframe *ZnxConstantInterpolator::NewKeyframe() { return znx::NewKeyframeFromText(112, KeyText(*this)); }

void *ZnxConstantInterpolator::EvaluateOutput(float time, void *buffer) { return Step(*this, time, buffer); }

bool ZnxLinearInterpolator::OnRead(CEBNodeParser &parser, uint32_t flags) {
  return ZnDynamicInterpolator::OnRead(parser, flags) && znx::CheckShape(*this, {}, znx::Repeat::TypeAndCount);
}

ZnKeyframe *ZnxLinearInterpolator::NewKeyframe() { return znx::NewKeyframeFromText(112, KeyText(*this)); }

void *ZnxLinearInterpolator::EvaluateOutput(float time, void *buffer) {
  const uint32_t type = GetInputType();
  if (type != CEBData::TypeF32 && type != CEBData::TypeF64)
    return Step(*this, time, buffer);
  ZnKeyframe *k1 = znx::KeyOf(GetPreviousItem(time, true));
  // The next key is looked for only when a previous one exists, so times before the first key step
  // to the first value.
  ZnKeyframe *k2 = k1 ? znx::KeyOf(GetNextItem(time, false)) : nullptr;
  if (!buffer || !k1 || !k2 || !k1->GetData() || !k2->GetData())
    return Step(*this, time, buffer);
  if (type == CEBData::TypeF32)
    Lerp<float>(k1, k2, time, GetInputDim(), buffer);
  else
    Lerp<double>(k1, k2, time, GetInputDim(), buffer);
  return buffer;
}
