#pragma once

#include <cstdint>

#include "ZnNode.h"
#include "internal/NodeChannels.h"

class ZnShader;

// Places a picture in the scene: draws the shader that its "Shader" channel
// refers to (a texture or gradient cell shader draws its own rectangle)
// under its translation, rotation, scale and pivot point. A cell read
// without a pivot takes its shader's as a constant.
class ZnxAnimationCell final : public ZnNode {
public:
  static constexpr uint32_t m_ClassId = 2053;
  static constexpr uint32_t m_ShaderId = 1798;
  static constexpr uint32_t m_PivotId = 1810;

  static const char *DefaultRecordText();

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // Every channel, then the shader.
  void OnUpdate(float time, uint32_t flags) override;
  void OnTransform(uint32_t flags) override;
  // Nothing without a shader or while invisible; the selection highlight
  // marks the pivot first.
  void OnDraw(uint32_t flags) override;

  ZnShader *GetShader() const;

private:
  void AddPivot();
  const double *Pivot();

  znx::NodePlacement m_Placement;
  void *m_pShaderSlot = nullptr;
};
