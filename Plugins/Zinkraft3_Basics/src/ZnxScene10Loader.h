#pragma once

#include <cstdint>

#include "ZnSceneLoader.h"

// Reads scene files of the old format version "1.0" into today's classes:
// image resources become file images shown by texture cell shaders, old
// nodes become the scene, cameras, dummies and animation cells with their
// keys. The scene read becomes the current one. Writes nothing.
class ZnxScene10Loader final : public ZnSceneLoader {
public:
  static constexpr uint32_t m_ClassId = 2062;

  uint32_t GetClassId() override { return m_ClassId; }
  // False, with every object the load made released again, when the file
  // cannot be read whole.
  bool Load(CEBString path, ZnNode *node) override;
  // False: the old format is not written.
  bool Save(CEBString path, ZnNode *node) override;

  // Whether the head of the file is that of a version "1.0" scene.
  static bool IsScene10(const CEBString &path);
};
