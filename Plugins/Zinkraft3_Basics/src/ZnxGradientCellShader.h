#pragma once

#include <cstdint>
#include <vector>

#include "ZnShader.h"

class ZnInterpolator;

// Fills the cell's unit square with vertical colour bands. Its separator
// channels come in triples from logical id 2176 on: a band's top colour
// (four floats), its bottom position (0 at the top of the square, 1 at the
// bottom) and its bottom colour; "Count" (2051) says how many separator
// channels are in use, at most 64.
class ZnxGradientCellShader final : public ZnShader {
public:
  static constexpr uint32_t m_ClassId = 2054;
  static constexpr uint32_t m_CountId = 2051;
  static constexpr uint32_t m_FirstSeparatorId = 2176;
  static constexpr uint32_t m_MaxCount = 64;

  ZnxGradientCellShader() = default;
  ~ZnxGradientCellShader() override;
  ZnxGradientCellShader(const ZnxGradientCellShader &) = delete;
  ZnxGradientCellShader &operator=(const ZnxGradientCellShader &) = delete;

  static const char *DefaultRecordText();

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // The bands (0x1, 0x4), tinted by the current colour; the square's
  // outline with a centre cross (0x8); the plain square (0x2).
  void Draw(ZnGeometry *geometry, uint32_t flags) override;
  void Refresh() override {}

  // Finds "Count" and the separators again after the record changed.
  void Rebuild();
  // Lets go of every channel (and the listener on "Count") before the
  // record is replaced.
  void ReleaseChannels();

private:
  void OnCountChanged(float time, void *previous, void *current, uintptr_t data);
  void CollectSeparators();
  void StopListening();

  // "Count" with a reference of ours while we listen to it.
  ZnInterpolator *m_pCountChannel = nullptr;
  uint32_t *m_pCount = nullptr;
  // Entry j: the output of separator 2176 + j, null when it is missing or of
  // another shape than its place in the triple asks.
  std::vector<const float *> m_Separators;
};
