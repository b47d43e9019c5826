#pragma once

#include <cstdint>
#include <string>

#include "ZnSceneLoader.h"

// Writes a scene as an SVG 1.0 animation: the scene becomes the document,
// every dummy a group and every animation cell an image that moves and turns
// along its keys over four seconds. Other nodes are logged and left out.
// Reads nothing.
class ZnxSvgSceneExporter final : public ZnSceneLoader {
public:
  static constexpr uint32_t m_ClassId = 2067;

  uint32_t GetClassId() override { return m_ClassId; }
  // False: the format is written only.
  bool Load(CEBString path, ZnNode *node) override;
  // Writes node (the current scene when null); false, the old file left
  // whole, when the file cannot be written completely.
  bool Save(CEBString path, ZnNode *node) override;

  // The text Save writes for node.
  static std::string Text(ZnNode *node);
};
