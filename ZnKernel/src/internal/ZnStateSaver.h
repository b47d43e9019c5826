#pragma once

#include "pxwDrawState.h"

#include <array>
#include <cstdint>
#include <vector>

// Saves and restores the blend mode, the colour and the model-view matrix
// around the subtrees of a tree walk. OpenGL's matrix stack (32 deep with
// Mesa) and the toolkit's colour and blend-mode stacks (64) are used while
// they have room; deeper levels are saved here by reading the state and
// loaded back from it, so that a deep tree transforms like a shallow one.
// Pushes and pops must nest; the matrix saved is the current matrix mode's.
class ZnStateSaver {
public:
  // Reads how much room the stacks have left.
  ZnStateSaver();

  void PushBlendMode();
  void PopBlendMode();
  void PushColor();
  void PopColor();
  void PushMatrix();
  void PopMatrix();

private:
  int32_t m_BlendRoom = 0;
  int32_t m_ColorRoom = 0;
  int32_t m_MatrixRoom = 0;
  uint32_t m_MatrixName = 0x0BA6; // GL_MODELVIEW_MATRIX
  std::vector<PXWBLENDMODE> m_BlendModes;
  std::vector<std::array<float, 4>> m_Colors;
  std::vector<std::array<double, 16>> m_Matrices;
};
