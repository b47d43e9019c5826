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
  // The group's faces, every run in file order. The parser has checked
  // every corner's indices against its lists.
  std::vector<uint32_t> faces;
  uint8_t layoutBits = 0;
  for (int run : group.faceRuns) {
    const ObjRun &r = state.runs[kObjFaces][static_cast<size_t>(run)];
    for (uint32_t f = r.first; f <= r.last; ++f) {
      faces.push_back(f);
      layoutBits |= state.faces[f].layout;
    }
  }
  if (faces.empty()) {
    why = "has no faces";
    return false;
  }
  const auto &positions = state.elements[kObjPositions];

  // The vertices: the group's own block of positions when every corner lies
  // in it (as files lay out their groups), else the positions its corners
  // name, in file order.
  uint32_t firstNumber = 1;
  uint32_t positionCount = 0;
  std::vector<uint32_t> used;  // 1-based numbers of the vertices, when not one block
  if (group.runs[kObjPositions] >= 0) {
    const ObjRun &run = state.runs[kObjPositions][static_cast<size_t>(group.runs[kObjPositions])];
    firstNumber = run.first + 1;
    positionCount = run.last - run.first + 1;
  }
  const bool inBlock = positionCount > 0 && std::all_of(faces.begin(), faces.end(), [&](uint32_t f) {
    return std::all_of(state.faces[f].position.begin(), state.faces[f].position.end(),
                       [&](uint32_t p) { return p >= firstNumber && p - firstNumber < positionCount; });
  });
  if (!inBlock) {
    used.reserve(faces.size() * 3);
    for (uint32_t f : faces)
      used.insert(used.end(), state.faces[f].position.begin(), state.faces[f].position.end());
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    positionCount = static_cast<uint32_t>(used.size());
  }
  auto vertexOf = [&](uint32_t number) -> uint32_t {
    if (inBlock)
      return number - firstNumber;
    return static_cast<uint32_t>(std::lower_bound(used.begin(), used.end(), number) - used.begin());
  };
  auto positionOf = [&](uint32_t vertex) -> const std::array<float, 3> & {
    return positions[inBlock ? firstNumber - 1 + vertex : used[vertex] - 1];
  };

  out.light = MatchObjLight(group.name);
  if (out.light.code != 0) {
    // Each light is a quad: four positions and two faces.
    const auto lights = static_cast<uint32_t>(std::min<size_t>(positionCount / 4, faces.size() / 2));
    if (lights == 0) {
      why = "is a light group without four positions and two faces";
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
        for (uint32_t p : state.faces[faces[2 * l + f]].position)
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

  // Runs of another layout (the parser allows a change between runs) add
  // their attributes; a corner without one leaves it 0.
  const Layout layout = LayoutOf(layoutBits);
  out.format = layout.format;
  out.floatsPerVertex = layout.floats;
  out.vertexCount = positionCount;
  out.mode = 4;
  const size_t stride = layout.floats;
  out.vertices.assign(size_t{positionCount} * stride, 0.0f);
  const size_t positionOffset = stride - 3;
  const size_t normalOffset = layout.texCoords ? 2 : 0;
  for (uint32_t v = 0; v < positionCount; ++v)
    std::copy_n(positionOf(v).begin(), 3, out.vertices.begin() + v * stride + positionOffset);

  // Each vertex takes the texture coordinate and normal of the first corner
  // that names it: one pass over the faces.
  if (layout.texCoords || layout.normals) {
    std::vector<bool> done(positionCount, false);
    for (uint32_t f : faces) {
      const ObjFace &face = state.faces[f];
      for (int c = 0; c < 3; ++c) {
        const uint32_t v = vertexOf(face.position[c]);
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

  out.indices.resize(faces.size() * 3);
  size_t at = 0;
  for (uint32_t f : faces)
    for (uint32_t p : state.faces[f].position)
      out.indices[at++] = vertexOf(p);
  return true;
}

} // namespace znx
