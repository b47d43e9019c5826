#pragma once

// The evaluation of the keyed channels: each key says how the value goes on
// to the next key (hold, straight line, or a cubic through the keys' slopes).

#include <cstdint>

#include "internal/KeyList.h"

namespace znx {

// Writes the channel's value at the time into out (the channel's input
// count of R). Key values are of type Src and are multiplied by scale first;
// roundU: the segment fraction is rounded to single precision, as all but
// the field-of-view and strictly positive channels do.
template <class R, class Src>
void EvaluateKeyed(ZnInterpolator &ip, float time, R *out, bool roundU, R scale = R(1)) {
  const uint32_t dim = ip.GetInputDim();
  auto load = [&](ZnKeyframe *key, const void *data, uint32_t i) -> R {
    // A key holds the channel's count of values (the kernel skips others);
    // a missing value reads as 0.
    if (!data || (key && i >= key->GetCount()))
      return R(0);
    return static_cast<R>(static_cast<const Src *>(data)[i]) * scale;
  };
  auto copy = [&](ZnKeyframe *key, const void *data) {
    for (uint32_t i = 0; i < dim; ++i)
      out[i] = load(key, data, i);
  };

  ZnKeyframe *k1 = KeyOf(ip.GetPreviousItem(time, true));
  const uint32_t type = k1 ? InterpolationType(k1) : 0;
  if (!k1 || type < ZnxTangentKeyframe::TypeHold || type > ZnxTangentKeyframe::TypeCubic) {
    ZnKeyframe *first = KeyOf(FirstItem(ip));
    copy(first, first ? first->GetData() : ip.GetDefaultInputData());
    return;
  }
  ZnKeyframe *k2 = type == ZnxTangentKeyframe::TypeHold ? nullptr : KeyOf(ip.GetNextItem(time, false));
  if (!k2) {
    copy(k1, k1->GetData());
    return;
  }
  double u = (double(time) - k1->GetFrame()) / (double(k2->GetFrame()) - k1->GetFrame());
  if (roundU)
    u = static_cast<float>(u);
  const void *y1 = k1->GetData();
  const void *y2 = k2->GetData();
  if (type == ZnxTangentKeyframe::TypeLinear) {
    for (uint32_t i = 0; i < dim; ++i) {
      const R a = load(k1, y1, i), b = load(k2, y2, i);
      out[i] = static_cast<R>(a + (b - a) * static_cast<R>(u));
    }
    return;
  }
  // Keys without tangents (plain keys) have flat ones.
  ZnxTangentKeyframe *t1 = TangentKey(k1);
  ZnxTangentKeyframe *t2 = TangentKey(k2);
  const double *outgoing = t1 ? t1->GetTangent2() : nullptr;
  const double *incoming = t2 ? t2->GetTangent1() : nullptr;
  for (uint32_t i = 0; i < dim; ++i) {
    const double a = load(k1, y1, i), b = load(k2, y2, i);
    const double m0 = outgoing && i < k1->GetCount() ? outgoing[i] : 0.0;
    const double m1 = incoming && i < k2->GetCount() ? incoming[i] : 0.0;
    out[i] = static_cast<R>(a + u * (m0 + u * (3.0 * (b - a) - 2.0 * m0 - m1 + u * (m0 + m1 + 2.0 * (a - b)))));
  }
}

} // namespace znx
