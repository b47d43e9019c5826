#pragma once

#include "ZnMesh.h"
#include "ZnSceneLoader.h"
#include "ZnSurface.h"

#include <cstdint>
#include <memory>
#include <vector>

// Imports a Wavefront OBJ file with its material library: every group
// becomes a shader node joining a mesh geometry and its material's shader
// (or a light object, for the runway and taxiway light groups). Exports the
// textured cells of a node tree as OBJ and MTL.
class ZnxOBJLoader : public ZnSceneLoader {
public:
  static constexpr uint32_t m_ClassId = 1834;

  ZnxOBJLoader() = default;
  ~ZnxOBJLoader() override;
  ZnxOBJLoader(const ZnxOBJLoader &) = delete;
  ZnxOBJLoader &operator=(const ZnxOBJLoader &) = delete;

  uint32_t GetClassId() override { return m_ClassId; }
  // False, creating nothing, when the file cannot be opened as a regular
  // file; otherwise true, with the groups read before any failing line.
  bool Load(CEBString path, ZnNode *parent) override;
  // Writes the OBJ file and its library beside it (".obj" becomes ".mtl");
  // false, leaving earlier files whole, when either cannot be written.
  bool Save(CEBString path, ZnNode *node) override;

private:
  // The meshes and surfaces that the loads made: geometries refer to them
  // without owning them.
  std::vector<std::unique_ptr<ZnMesh>> m_Meshes;
  std::vector<std::unique_ptr<ZnSurface>> m_Surfaces;
};
