#pragma once

#include "internal/ObjParser.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace znx {

// What a group name says about a light: its code (0 for none), the two
// numbers of the name and the letter code after the last '_' (0 for none).
struct ObjLightMatch {
  int code = 0;
  std::array<uint32_t, 2> numbers{};
  uint8_t letter = 0;
};

ObjLightMatch MatchObjLight(std::string_view name);

// OpenGL's interleaved layouts used for the meshes.
constexpr uint32_t kObjV3F = 0x2A21;
constexpr uint32_t kObjN3FV3F = 0x2A25;
constexpr uint32_t kObjT2FV3F = 0x2A27;
constexpr uint32_t kObjT2FN3FV3F = 0x2A2B;

// The vertex and index arrays of one group, ready for its mesh and surface.
struct ObjGroupMesh {
  uint32_t format = kObjV3F;
  uint32_t floatsPerVertex = 3;
  uint32_t vertexCount = 0;
  std::vector<float> vertices;   // interleaved: texture coordinate, normal, position
  std::vector<uint32_t> indices;
  uint32_t mode = 4;             // 4 triangles, 0 points (lights)
  ObjLightMatch light;
  std::array<double, 3> lightCentre{};  // the mean of a light group's vertices
};

// Builds a group's arrays from every run of its faces. A group that cannot be
// built (no faces, a light group without a whole light) gives false with the
// reason in why.
bool BuildObjGroup(const ObjParseState &state, const ObjGroup &group, ObjGroupMesh &out, std::string &why);

} // namespace znx
