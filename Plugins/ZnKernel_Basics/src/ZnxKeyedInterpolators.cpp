/*
 * Keyed channel classes over floats and doubles. The basic float and double channels keep cubic
 * keys' slopes up to date as single keys are added, changed or removed; the degree-to-radian,
 * field-of-view, strictly-positive and byte-colour channels post-process a keyed evaluation. Every
 * class evaluates through znx::EvaluateKeyed and builds new keys from a text template, and each
 * template is explicitly instantiated at the end of its section with its class and key ids. While
 * OnRead runs, the basic channels set m_Reading so that key callbacks fired by loading leave
 * slopes untouched.
 */
#include "ZnxKeyedInterpolators.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CEBData.h"
#include "internal/KeyList.h"
#include "internal/KeyedEvaluation.h"
#include "internal/NewKeyframe.h"
#include "internal/Shapes.h"

namespace {

using znx::KeyItem;

// π / 180.
constexpr double kDegreesToRadians = 0.017453292519943295;
// 1 / 255, which maps a byte key to the range 0..1.
constexpr float kByteToUnit = 0.003921569f;

// Chosen by size alone: a float-sized T is F32, and anything else is F64.
template <class T> constexpr uint32_t TypeOf() {
  return sizeof(T) == sizeof(float) ? CEBData::TypeF32 : CEBData::TypeF64;
}

// Slopes of K from its neighbours P and N, per component, in value units per
// segment on either side. Keys without slope arrays (plain keys) are left
// alone.
template <class T>
void Retangent(KeyItem *k, KeyItem *p, KeyItem *n) {
  // Slopes are linear between the neighbours. Example: P at frame 0 with value 0, N at frame 10
  // with value 20 and K at frame 4 give a slope of 2, so t1 = 8 and t2 = 12.
  ZnxTangentKeyframe *key = znx::TangentKey(znx::KeyOf(k));
  ZnKeyframe *before = znx::KeyOf(p);
  ZnKeyframe *after = znx::KeyOf(n);
  if (!key || !before || !after || !before->GetData() || !after->GetData())
    return;
  // The slope arrays are made even when the span is zero; in that case they are left as they are.
  key->MakeTangents();
  const double span = double(after->GetFrame()) - before->GetFrame();
  if (span == 0.0)
    return;
  // The smallest count of the three keys, so no key's values are read past their end.
  const uint32_t dim = std::min({key->GetCount(), before->GetCount(), after->GetCount()});
  const auto *pv = static_cast<const T *>(before->GetData());
  const auto *nv = static_cast<const T *>(after->GetData());
  double *t1 = key->GetTangent1();
  double *t2 = key->GetTangent2();
  for (uint32_t i = 0; i < dim; ++i) {
    const double slope = (double(nv[i]) - double(pv[i])) / span;
    t1[i] = slope * (double(key->GetFrame()) - before->GetFrame());
    t2[i] = slope * (double(after->GetFrame()) - key->GetFrame());
  }
}

bool IsCubic(KeyItem *item) {
  return item && znx::InterpolationType(znx::KeyOf(item)) == ZnxTangentKeyframe::TypeCubic;
}

// The neighbour P of a changed key gets new slopes when it is cubic and has
// a neighbour on its far side too.
template <class T> void RetangentBefore(KeyItem *p, KeyItem *next) {
  // A cubic key with no neighbour on its far side keeps its slopes.
  if (IsCubic(p) && znx::PreviousOf(p))
    Retangent<T>(p, znx::PreviousOf(p), next);
}
template <class T> void RetangentAfter(KeyItem *n, KeyItem *previous) {
  if (IsCubic(n) && znx::NextOf(n))
    Retangent<T>(n, previous, znx::NextOf(n));
}

double ClampFOVDegrees(double degrees) {
  // The negated test also sends NaN to 0.1.
  if (!(degrees > 0.1))
    return 0.1;
  return degrees >= 179.9 ? 179.9 : degrees;
}

double ClampFOVRadians(double radians) {
  // The bounds are 0.1 and 179.9 degrees expressed in radians.
  if (!(radians > 0.001745))
    return 0.001745;
  return radians >= 3.139847 ? 3.139847 : radians;
}

// Zero, negative and NaN values become 0.0001.
double StrictlyPositive(double value) { return value > 0.0 ? value : 0.0001; }

} // namespace

// --- Basic float and double channels ----------------------------------------

template <class T, uint32_t Id, uint32_t KeyId>
bool ZnxBasicInterpolator<T, Id, KeyId>::OnRead(CEBNodeParser &parser, uint32_t flags) {
  m_Reading = true;
  const bool read = ZnDynamicInterpolator::OnRead(parser, flags);
  m_Reading = false;
  return read && znx::CheckShape(*this, {TypeOf<T>(), 0, TypeOf<T>(), 0}, znx::Repeat::TypeAndCount);
}

template <class T, uint32_t Id, uint32_t KeyId>
ZnKeyframe *ZnxBasicInterpolator<T, Id, KeyId>::NewKeyframe() {
  return znx::NewKeyframeFromText(KeyId, znx::InputByCode(*this));
}

template <class T, uint32_t Id, uint32_t KeyId>
void *ZnxBasicInterpolator<T, Id, KeyId>::EvaluateOutput(float time, void *buffer) {
  if (buffer)
    znx::EvaluateKeyed<T, T>(*this, time, static_cast<T *>(buffer), true);
  return buffer;
}

template <class T, uint32_t Id, uint32_t KeyId>
void ZnxBasicInterpolator<T, Id, KeyId>::OnAdd(KeyItem *first, KeyItem *last) {
  // Only the addition of one cubic key reshapes slopes: each neighbour is recomputed with the new
  // key on its near side, and the new key gets slopes only when it has neighbours on both sides.
  if (m_Reading || !first || first != last || !IsCubic(first))
    return;
  KeyItem *p = znx::PreviousOf(first);
  KeyItem *n = znx::NextOf(first);
  RetangentBefore<T>(p, first);
  RetangentAfter<T>(n, first);
  if (p && n)
    Retangent<T>(first, p, n);
}

template <class T, uint32_t Id, uint32_t KeyId>
void ZnxBasicInterpolator<T, Id, KeyId>::OnChanged(KeyItem *item) {
  if (m_Reading || !IsCubic(item))
    return;
  // The changed key's own slopes are kept; only its cubic neighbours are recomputed.
  RetangentBefore<T>(znx::PreviousOf(item), item);
  RetangentAfter<T>(znx::NextOf(item), item);
}

template <class T, uint32_t Id, uint32_t KeyId>
void ZnxBasicInterpolator<T, Id, KeyId>::OnRemove(KeyItem *first, KeyItem *last) {
  if (m_Reading || !first || first != last)
    return;
  // Called before the key leaves the list: its neighbours become each
  // other's.
  KeyItem *a = znx::PreviousOf(first);
  KeyItem *b = znx::NextOf(first);
  if (!a || !b)
    return;
  // Recomputed as if the removed key were already gone: a sees b as its next key, and b sees a as
  // its previous key.
  RetangentBefore<T>(a, b);
  RetangentAfter<T>(b, a);
}

template class ZnxBasicInterpolator<float, 1888, 1920>;
template class ZnxBasicInterpolator<double, 1889, 1921>;

// --- Degrees to radians -----------------------------------------------------

template <class Base, uint32_t Id, uint32_t KeyId>
bool ZnxDeg2RadInterpolatorT<Base, Id, KeyId>::OnRead(CEBNodeParser &parser, uint32_t flags) {
  return Base::OnRead(parser, flags) &&
         znx::CheckShape(*this, {CEBData::TypeF64, 0, CEBData::TypeF64, 0}, znx::Repeat::TypeAndCount);
}

template <class Base, uint32_t Id, uint32_t KeyId>
ZnKeyframe *ZnxDeg2RadInterpolatorT<Base, Id, KeyId>::NewKeyframe() {
  // The key holds as many F64 values as the channel's input.
  return znx::NewKeyframeFromText(KeyId, "Input { \"F64\", " + std::to_string(this->GetInputDim()) +
                                             " } Frame { 0.0 }");
}

template <class Base, uint32_t Id, uint32_t KeyId>
void *ZnxDeg2RadInterpolatorT<Base, Id, KeyId>::EvaluateInput(float time, void *buffer) {
  if (buffer)
    znx::EvaluateKeyed<double, double>(*this, time, static_cast<double *>(buffer), true);
  return buffer;
}

template <class Base, uint32_t Id, uint32_t KeyId>
void *ZnxDeg2RadInterpolatorT<Base, Id, KeyId>::EvaluateOutput(float time, void *buffer) {
  if (!buffer)
    return buffer;
  auto *out = static_cast<double *>(buffer);
  znx::EvaluateKeyed<double, double>(*this, time, out, true);
  // Example: 90 becomes 1.5707963.
  for (uint32_t i = 0; i < this->GetInputDim(); ++i)
    out[i] *= kDegreesToRadians;
  return buffer;
}

template class ZnxDeg2RadInterpolatorT<ZnDynamicInterpolator, 1890, 1922>;
template class ZnxDeg2RadInterpolatorT<ZnStaticInterpolator, 1894, 1926>;

// --- Field of view ------------------------------------------------------------

template <class Base, uint32_t Id, uint32_t KeyId>
bool ZnxFOVInterpolatorT<Base, Id, KeyId>::OnRead(CEBNodeParser &parser, uint32_t flags) {
  return Base::OnRead(parser, flags) && znx::CheckShape(*this, {CEBData::TypeF64, 1, CEBData::TypeF64, 1});
}

template <class Base, uint32_t Id, uint32_t KeyId>
ZnKeyframe *ZnxFOVInterpolatorT<Base, Id, KeyId>::NewKeyframe() {
  return znx::NewKeyframeFromText(KeyId, "Input { \"F64\", 1 } Frame { 0.0 }");
}

template <class Base, uint32_t Id, uint32_t KeyId>
void *ZnxFOVInterpolatorT<Base, Id, KeyId>::EvaluateInput(float time, void *buffer) {
  if (!buffer)
    return buffer;
  auto *out = static_cast<double *>(buffer);
  znx::EvaluateKeyed<double, double>(*this, time, out, false);
  // The input side is clamped in degrees. Example: 200 becomes 179.9.
  out[0] = ClampFOVDegrees(out[0]);
  return buffer;
}

template <class Base, uint32_t Id, uint32_t KeyId>
void *ZnxFOVInterpolatorT<Base, Id, KeyId>::EvaluateOutput(float time, void *buffer) {
  if (!buffer)
    return buffer;
  auto *out = static_cast<double *>(buffer);
  znx::EvaluateKeyed<double, double>(*this, time, out, false);
  // The output side is clamped after conversion. Example: 200 degrees is 3.4907 radians, which
  // becomes 3.139847.
  out[0] = ClampFOVRadians(out[0] * kDegreesToRadians);
  return buffer;
}

template class ZnxFOVInterpolatorT<ZnDynamicInterpolator, 1892, 1924>;
template class ZnxFOVInterpolatorT<ZnStaticInterpolator, 1895, 1927>;

// --- Strictly positive ----------------------------------------------------------

template <class Base, uint32_t Id, uint32_t KeyId>
bool ZnxSPosInterpolatorT<Base, Id, KeyId>::OnRead(CEBNodeParser &parser, uint32_t flags) {
  return Base::OnRead(parser, flags) && znx::CheckShape(*this, {CEBData::TypeF64, 1, CEBData::TypeF64, 1});
}

template <class Base, uint32_t Id, uint32_t KeyId>
ZnKeyframe *ZnxSPosInterpolatorT<Base, Id, KeyId>::NewKeyframe() {
  return znx::NewKeyframeFromText(KeyId, "Input { \"F64\", 1 } Frame { 0.0 }");
}

template <class Base, uint32_t Id, uint32_t KeyId>
void *ZnxSPosInterpolatorT<Base, Id, KeyId>::EvaluateOutput(float time, void *buffer) {
  if (!buffer)
    return buffer;
  auto *out = static_cast<double *>(buffer);
  znx::EvaluateKeyed<double, double>(*this, time, out, false);
  // Example: -3 becomes 0.0001.
  out[0] = StrictlyPositive(out[0]);
  return buffer;
}

template class ZnxSPosInterpolatorT<ZnDynamicInterpolator, 1893, 1925>;
template class ZnxSPosInterpolatorT<ZnStaticInterpolator, 1896, 1928>;

// --- Colour ---------------------------------------------------------------------

bool ZnxColorInterpolator::OnRead(CEBNodeParser &parser, uint32_t flags) {
  // Input bytes and output floats must have the same count.
  return ZnDynamicInterpolator::OnRead(parser, flags) &&
         znx::CheckShape(*this, {CEBData::TypeU8, 0, CEBData::TypeF32, 0}, znx::Repeat::Count);
}

ZnKeyframe *ZnxColorInterpolator::NewKeyframe() {
  return znx::NewKeyframeFromText(1923, "Input { \"U8\", " + std::to_string(GetInputDim()) + "} Frame { 0.0 }");
}

void *ZnxColorInterpolator::EvaluateInput(float time, void *buffer) {
  if (!buffer)
    return buffer;
  // The output is evaluated into a temporary buffer and scaled back by 255, truncating. Example:
  // 0.5 becomes 127.
  std::vector<float> unit(GetInputDim());
  EvaluateOutput(time, unit.data());
  auto *out = static_cast<uint8_t *>(buffer);
  for (std::size_t i = 0; i < unit.size(); ++i)
    out[i] = static_cast<uint8_t>(unit[i] * 255.0f);
  return buffer;
}

void *ZnxColorInterpolator::EvaluateOutput(float time, void *buffer) {
  if (!buffer)
    return buffer;
  auto *out = static_cast<float *>(buffer);
  // Byte keys are scaled into 0..1 by kByteToUnit before the clamp below.
  znx::EvaluateKeyed<float, uint8_t>(*this, time, out, true, kByteToUnit);
  for (uint32_t i = 0; i < GetInputDim(); ++i)
    out[i] = out[i] > 0.0f ? (out[i] >= 1.0f ? 1.0f : out[i]) : 0.0f;
  return buffer;
}
