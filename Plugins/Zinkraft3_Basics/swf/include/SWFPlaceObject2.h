#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "SWFColorTransform.h"
#include "SWFMatrix.h"
#include "SWFTag.h"

// Places a character at a depth, or moves (changes) the one there; every
// field but the depth is optional.
class SWFPlaceObject2 final : public SWFTag {
public:
  SWFPlaceObject2(bool hasClipDepth, bool hasRatio, bool hasCharacter, bool move, uint32_t depth,
                  uint32_t characterId, std::optional<SWFMatrix> matrix,
                  std::optional<SWFColorTransform> colorTransform, uint32_t ratio,
                  std::optional<std::string> name, uint32_t clipDepth);
  bool Write(SWFStream &stream) override;

private:
  bool m_HasClipDepth;
  bool m_HasRatio;
  bool m_HasCharacter;
  bool m_Move;
  uint32_t m_Depth;
  uint32_t m_CharacterId;
  std::optional<SWFMatrix> m_Matrix;
  std::optional<SWFColorTransform> m_ColorTransform;
  uint32_t m_Ratio;
  std::optional<std::string> m_Name;
  uint32_t m_ClipDepth;
};
