#include "internal/ObjGroupBuilder.h"

#include <algorithm>
#include <limits>

namespace znx {

namespace {

struct LightPattern {
  std::string_view pattern;
  int code;
};

// In the order of adding; both searches try them from the last up.
constexpr LightPattern kLightPatterns[] = {
    {"TWY_STOP", 50},         {"TWY*_STOP", 50}, {"TWY_EDGE", 51},    {"TWY*_EDGE", 51},
    {"TWY_CENTER", 52},       {"TWY*_CENTER", 52}, {"RWY*_THRESHOLD_%", 53}, {"RWY_REIL", 54},
    {"RWY*_REIL", 54},        {"RWY*_LIRL_%", 55}, {"RWY*_PAPI*_%", 66},
};

// Walks the name against a pattern: '*' takes a run of digits, '%' a run of
// digits or one letter; a name that ends early still matches. Only two
// numbers are kept, each saturating.
bool WalkLight(std::string_view pattern, std::string_view name, ObjLightMatch &match) {
  if (name.empty())
    return false;
  ObjLightMatch walk;
  size_t i = 0;
  size_t k = 0;
  for (size_t j = 0; j < name.size(); ++j) {
    const char c = name[j];
    if (i >= pattern.size())
      return false;
    const char p = pattern[i];
    const bool digit = IsObjDigit(c);
    if (!(c == p || p == '%' || (p == '*' && digit)))
      return false;
    if (digit && k < walk.numbers.size()) {
      const uint64_t next = uint64_t{walk.numbers[k]} * 10 + static_cast<uint64_t>(c - '0');
      walk.numbers[k] = static_cast<uint32_t>(std::min<uint64_t>(next, std::numeric_limits<uint32_t>::max()));
    }
    if (!digit && p == '%')
      walk.letter = c == 'B' ? 2 : c == 'C' ? 3 : c == 'D' ? 4 : 1;
    const bool last = j + 1 == name.size();
    if (digit && !last && !IsObjDigit(name[j + 1])) {
      ++k;
      ++i;
    }
    if (!digit)
      ++i;
  }
  match = walk;
  return true;
}

struct Layout {
  uint32_t format;
  uint32_t floats;
  bool texCoords;
  bool normals;
};

Layout LayoutOf(uint8_t faceLayout) {
  const bool t = faceLayout & 2;
  const bool n = faceLayout & 4;
  if (t && n)
    return {kObjT2FN3FV3F, 8, true, true};
  if (t)
    return {kObjT2FV3F, 5, true, false};
  if (n)
    return {kObjN3FV3F, 6, false, true};
  return {kObjV3F, 3, false, false};
}

// Whether a texture-coordinate or normal index can be looked up: absent, or
// from the group's run to the end of the list.
bool AttributeIndexFits(uint32_t index, const ObjParseState &state, const ObjGroup &group, int kind) {
  if (index == 0)
    return true;
  if (group.runs[kind] < 0)
    return false;
  const ObjRun &run = state.runs[kind][static_cast<size_t>(group.runs[kind])];
  return index > run.first && index <= state.elements[kind].size();
}

} // namespace

ObjLightMatch MatchObjLight(std::string_view name) {
  ObjLightMatch match;
  for (size_t i = std::size(kLightPatterns); i-- > 0;)
    if (kLightPatterns[i].pattern == name) {
      match.code = kLightPatterns[i].code;
      return match;
    }
  for (size_t i = std::size(kLightPatterns); i-- > 0;)
    if (WalkLight(kLightPatterns[i].pattern, name, match)) {
      match.code = kLightPatterns[i].code;
      return match;
    }
  return ObjLightMatch{};
}

bool BuildObjGroup(const ObjParseState &state, const ObjGroup &group, ObjGroupMesh &out, std::string &why) {
  out = ObjGroupMesh{};
  if (group.runs[kObjFaces] < 0) {
    why = "has no faces";
    return false;
  }
  if (group.runs[kObjPositions] < 0) {
    why = "has no positions";
    return false;
  }
  const ObjRun &positionRun = state.runs[kObjPositions][static_cast<size_t>(group.runs[kObjPositions])];
  const ObjRun &faceRun = state.runs[kObjFaces][static_cast<size_t>(group.runs[kObjFaces])];
  const uint32_t firstNumber = positionRun.first + 1;
  const uint32_t positionCount = positionRun.last - positionRun.first + 1;
  const uint32_t faceCount = faceRun.last - faceRun.first + 1;
  const auto &positions = state.elements[kObjPositions];
  auto facesFit = [&](uint32_t count) {
    for (uint32_t f = 0; f < count; ++f)
      for (uint32_t p : state.faces[faceRun.first + f].position)
        if (p < firstNumber || p - firstNumber >= positionCount)
          return false;
    return true;
  };
  const char *outside = "has a face corner outside its positions";

  out.light = MatchObjLight(group.name);
  if (out.light.code != 0) {
    // Each light is a quad: four positions and two faces.
    const uint32_t lights = std::min(positionCount / 4, faceCount / 2);
    if (lights == 0) {
      why = "is a light group without four positions and two faces";
      return false;
    }
    if (!facesFit(lights * 2)) {
      why = outside;
      return false;
    }
    out.format = kObjV3F;
    out.floatsPerVertex = 3;
    out.vertexCount = lights;
    out.mode = 0;
    out.vertices.resize(size_t{lights} * 3);
    out.indices.resize(lights);
    std::array<double, 3> total{};
    for (uint32_t l = 0; l < lights; ++l) {
      std::array<double, 3> sum{};
      for (uint32_t f = 0; f < 2; ++f)
        for (uint32_t p : state.faces[faceRun.first + 2 * l + f].position)
          for (int axis = 0; axis < 3; ++axis)
            sum[axis] += positions[p - 1][axis];
      for (int axis = 0; axis < 3; ++axis) {
        const double mean = sum[axis] * (1.0 / 6.0);
        out.vertices[size_t{l} * 3 + axis] = static_cast<float>(mean);
        total[axis] += mean;
      }
      out.indices[l] = l;
    }
    for (int axis = 0; axis < 3; ++axis)
      out.lightCentre[axis] = total[axis] / lights;
    return true;
  }

  if (!facesFit(faceCount)) {
    why = outside;
    return false;
  }
  const Layout layout = LayoutOf(state.faces[faceRun.first].layout);
  for (uint32_t f = faceRun.first; f <= faceRun.last; ++f) {
    const ObjFace &face = state.faces[f];
    for (int c = 0; c < 3; ++c)
      if ((layout.texCoords && !AttributeIndexFits(face.texCoord[c], state, group, kObjTexCoords)) ||
          (layout.normals && !AttributeIndexFits(face.normal[c], state, group, kObjNormals))) {
        why = "has a face corner outside its texture coordinates or normals";
        return false;
      }
  }

  out.format = layout.format;
  out.floatsPerVertex = layout.floats;
  out.vertexCount = positionCount;
  out.mode = 4;
  const size_t stride = layout.floats;
  out.vertices.assign(size_t{positionCount} * stride, 0.0f);
  const size_t positionOffset = stride - 3;
  const size_t normalOffset = layout.texCoords ? 2 : 0;
  for (uint32_t v = 0; v < positionCount; ++v)
    std::copy_n(positions[positionRun.first + v].begin(), 3, out.vertices.begin() + v * stride + positionOffset);

  // Each vertex takes the texture coordinate and normal of the first corner
  // that names it: one pass over the faces.
  if (layout.texCoords || layout.normals) {
    std::vector<bool> done(positionCount, false);
    for (uint32_t f = faceRun.first; f <= faceRun.last; ++f) {
      const ObjFace &face = state.faces[f];
      for (int c = 0; c < 3; ++c) {
        const uint32_t v = face.position[c] - firstNumber;
        if (done[v])
          continue;
        done[v] = true;
        float *vertex = out.vertices.data() + size_t{v} * stride;
        if (layout.texCoords && face.texCoord[c])
          std::copy_n(state.elements[kObjTexCoords][face.texCoord[c] - 1].begin(), 2, vertex);
        if (layout.normals && face.normal[c])
          std::copy_n(state.elements[kObjNormals][face.normal[c] - 1].begin(), 3, vertex + normalOffset);
      }
    }
  }

  out.indices.resize(size_t{faceCount} * 3);
  size_t at = 0;
  for (uint32_t f = faceRun.first; f <= faceRun.last; ++f)
    for (uint32_t p : state.faces[f].position)
      out.indices[at++] = p - firstNumber;
  return true;
}

} // namespace znx
