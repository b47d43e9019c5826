#pragma once

#include <cstdint>
#include <string>

#include "ZnState.h"

class ZnxGradientCellShader;

// The undo record of a gradient edit: the shader's channels as node text,
// taken when the state is made. Undo and redo exchange them with the
// shader's live channels, rebuild the shader and announce OnReload. The
// shader is found again by its object id; an id that now names an object of
// another class is refused with a warning.
class ZnxGradientState final : public ZnState {
public:
  explicit ZnxGradientState(ZnxGradientCellShader *shader);

  void OnUndo() override { Swap(); }
  void OnRedo() override { Swap(); }

private:
  void Swap();

  uint16_t m_ShaderId = m_NoObject;
  std::string m_Channels;
};
