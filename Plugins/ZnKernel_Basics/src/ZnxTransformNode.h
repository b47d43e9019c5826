#pragma once

#include <cstdint>

#include "ZnNode.h"

// Moves, turns and scales what follows it in the tree (the model-view
// matrix): translation, then yaw-pitch-roll in degrees, then scale.
class ZnxTransformNode : public ZnNode {
public:
  static constexpr uint32_t m_ClassId = 1795;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // With the matrix bit (4); each missing channel is left out.
  void OnTransform(uint32_t flags) override;

private:
  double *m_pTranslation = nullptr;
  double *m_pRotation = nullptr;
  double *m_pScale = nullptr;
};
