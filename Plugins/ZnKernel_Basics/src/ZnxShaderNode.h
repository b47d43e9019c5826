#pragma once

#include <cstdint>

#include "ZnNode.h"

class ZnGeometry;
class ZnShader;

// Draws a geometry through a shader, both named by its channels.
class ZnxShaderNode : public ZnNode {
public:
  static constexpr uint32_t m_ClassId = 1803;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // Nothing unless both channels hold an object.
  void OnDraw(uint32_t flags) override;

private:
  // The channels' value slots (borrowed; null when missing).
  CEBFactoryObject **m_ppShader = nullptr;
  CEBFactoryObject **m_ppGeometry = nullptr;
};
