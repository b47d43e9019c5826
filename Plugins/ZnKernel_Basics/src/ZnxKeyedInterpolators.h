#pragma once

#include <cstdint>

#include "ZnDynamicInterpolator.h"
#include "ZnStaticInterpolator.h"

// The keyed channels: their keys carry an interpolation Type and slopes
// (ZnxTangentKeyframe of class KeyId). The dynamic ones follow the keys in
// time; the static ones hold their first key's value.

// Float or double values (T); a key added, changed or removed among cubic
// keys gives its neighbours slopes from their own neighbours.
template <class T, uint32_t Id, uint32_t KeyId>
class ZnxBasicInterpolator : public ZnDynamicInterpolator {
public:
  static constexpr uint32_t m_ClassId = Id;

  uint32_t GetClassId() override { return Id; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  ZnKeyframe *NewKeyframe() override;
  void *EvaluateInput(float time, void *buffer) override { return EvaluateOutput(time, buffer); }
  void *EvaluateOutput(float time, void *buffer) override;

protected:
  void OnAdd(CEBPtrListItem<ZnKeyframe> *first, CEBPtrListItem<ZnKeyframe> *last) override;
  void OnChanged(CEBPtrListItem<ZnKeyframe> *item) override;
  void OnRemove(CEBPtrListItem<ZnKeyframe> *first, CEBPtrListItem<ZnKeyframe> *last) override;

private:
  // Keys read from a file keep the slopes they were written with.
  bool m_Reading = false;
};

using ZnxBasicF32Interpolator = ZnxBasicInterpolator<float, 1888, 1920>;
using ZnxBasicF64Interpolator = ZnxBasicInterpolator<double, 1889, 1921>;

// Angles keyed in degrees ("F64" x n), coming out in radians.
template <class Base, uint32_t Id, uint32_t KeyId>
class ZnxDeg2RadInterpolatorT : public Base {
public:
  static constexpr uint32_t m_ClassId = Id;

  uint32_t GetClassId() override { return Id; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  ZnKeyframe *NewKeyframe() override;
  void *EvaluateInput(float time, void *buffer) override;
  void *EvaluateOutput(float time, void *buffer) override;
};

using ZnxDeg2RadInterpolator = ZnxDeg2RadInterpolatorT<ZnDynamicInterpolator, 1890, 1922>;
using ZnxStaticDeg2RadInterpolator = ZnxDeg2RadInterpolatorT<ZnStaticInterpolator, 1894, 1926>;

// A field of view keyed in degrees ("F64" x 1), kept within 0.1 and 179.9
// degrees, coming out in radians.
template <class Base, uint32_t Id, uint32_t KeyId>
class ZnxFOVInterpolatorT : public Base {
public:
  static constexpr uint32_t m_ClassId = Id;

  uint32_t GetClassId() override { return Id; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  ZnKeyframe *NewKeyframe() override;
  void *EvaluateInput(float time, void *buffer) override;
  void *EvaluateOutput(float time, void *buffer) override;
};

using ZnxFOVInterpolator = ZnxFOVInterpolatorT<ZnDynamicInterpolator, 1892, 1924>;
using ZnxStaticFOVInterpolator = ZnxFOVInterpolatorT<ZnStaticInterpolator, 1895, 1927>;

// A value that stays above 0 ("F64" x 1; 0 and below, NaN too, give 0.0001).
template <class Base, uint32_t Id, uint32_t KeyId>
class ZnxSPosInterpolatorT : public Base {
public:
  static constexpr uint32_t m_ClassId = Id;

  uint32_t GetClassId() override { return Id; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  ZnKeyframe *NewKeyframe() override;
  void *EvaluateInput(float time, void *buffer) override { return EvaluateOutput(time, buffer); }
  void *EvaluateOutput(float time, void *buffer) override;
};

using ZnxSPosInterpolator = ZnxSPosInterpolatorT<ZnDynamicInterpolator, 1893, 1925>;
using ZnxStaticSPosInterpolator = ZnxSPosInterpolatorT<ZnStaticInterpolator, 1896, 1928>;

// Colour components keyed as bytes 0-255 ("U8" x n), interpolated and coming
// out as floats within 0 and 1 ("F32" x n).
class ZnxColorInterpolator : public ZnDynamicInterpolator {
public:
  static constexpr uint32_t m_ClassId = 1891;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  ZnKeyframe *NewKeyframe() override;
  // The output times 255, cut to a byte.
  void *EvaluateInput(float time, void *buffer) override;
  void *EvaluateOutput(float time, void *buffer) override;
};
