#pragma once

#include "internal/ObjLineReader.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace znx {

// Where the reader's messages go; the loader forwards them to the log.
class ObjLog {
public:
  virtual ~ObjLog() = default;
  virtual void Info(const std::string &text) = 0;
  virtual void Warning(const std::string &text) = 0;
};

// One "newmtl" record of a material library.
struct ObjMaterial {
  std::string name;
  int shininess = 0;
  int dissolve = 0;
  int illumination = 0;
  std::array<float, 3> diffuse{};
  std::array<float, 3> specular{};
  std::array<float, 3> ambient{};
  std::array<float, 3> emissive{};
  std::string diffuseMap;
  std::string specularMap;
  std::string ambientMap;
  float visibilityRange = 150.0f;
  std::optional<std::array<float, 2>> attenuationRange;
  int maximumAlpha = 230;
  std::optional<std::array<float, 4>> papiThresholds;
};

// Corner indices count from 1 as the file writes them; 0 is absent.
struct ObjFace {
  std::array<uint32_t, 3> position{};
  std::array<uint32_t, 3> texCoord{};
  std::array<uint32_t, 3> normal{};
  // Of the first corner: 1 position, 2 texture coordinate, 4 normal.
  uint8_t layout = 0;
};

enum ObjKind : int { kObjPositions = 0, kObjNormals = 1, kObjTexCoords = 2, kObjFaces = 3, kObjKindCount = 4 };

// A block of consecutive lines of one kind: 0-based first and last element.
struct ObjRun {
  uint32_t first = 0;
  uint32_t last = 0;
};

// The group's material when its "usemtl" or "mtllib" could not be served.
constexpr int kObjPlainMaterial = -2;

struct ObjGroup {
  std::string name;
  // Index in the material list; -1 for none, kObjPlainMaterial for the
  // loader's plain material.
  int material = -1;
  // The vertex runs as they stood when its first faces began (index in each
  // run list); the face entry is unused.
  std::array<int, kObjKindCount> runs{-1, -1, -1, -1};
  // Every run of faces written under it, in file order (index in the face
  // run list).
  std::vector<int> faceRuns;
  // Named by a "g" line: shares the live geometry of its name. Faces outside
  // any "g" (named after their "o", or "default") always get their own.
  bool fromGroupLine = true;
};

// Everything one load records from its OBJ file and its libraries.
struct ObjParseState {
  std::vector<std::array<float, 3>> elements[3];  // positions, normals, texture coordinates
  std::vector<ObjFace> faces;
  std::vector<ObjRun> runs[kObjKindCount];
  std::vector<ObjMaterial> materials;  // in file order; lookups take the newest
  std::vector<ObjGroup> groups;

  int FindMaterial(std::string_view name) const;
  // The material a group uses: null for none, the loader's plain one (white
  // diffuse, no map) for kObjPlainMaterial.
  const ObjMaterial *MaterialOf(const ObjGroup &group) const;
};

// Opens a material library by its full path; null when it cannot be read.
using ObjLibraryOpener = std::function<std::unique_ptr<ObjByteSource>(const std::string &path)>;

// Reads OBJ lines into the parse state. A failing line (a malformed line of a
// keyword that is read) is logged as a warning with the file and line number
// and skipped; keywords that are not read are skipped with one warning each
// per file. Only a line longer than the line bound ends the reading. Returns
// false when something went wrong and no group has faces.
class ObjParser {
public:
  ObjParser(ObjParseState &state, ObjLog &log, ObjLibraryOpener openLibrary);

  // directory: prefix of library names ("" or ending in '/'); fileName: for
  // messages only.
  bool ParseObj(ObjByteSource &source, const std::string &fileName, const std::string &directory);
  bool ParseMtl(ObjByteSource &source, const std::string &fileName);

  // The directory of a path: up to and including its last '/' or '\'.
  static std::string DirectoryOf(std::string_view path);
  // Library and map names are written with either separator.
  static std::string ToSlashes(std::string_view name);

private:
  void AddToRun(int kind, uint32_t element);
  void EndRuns();
  void BeginGroup(std::string_view name, bool fromGroupLine);
  void EndGroup();
  void TakeRuns();
  bool ReadFace(ObjTokens &tokens, std::string &why);

  ObjParseState &m_State;
  ObjLog &m_Log;
  ObjLibraryOpener m_OpenLibrary;
  std::array<bool, kObjKindCount> m_Open{};
  int m_CurrentMaterial = -1;
  // The open group, the material at its "g" line and its first "usemtl".
  // Faces outside any "g" open a group named after the last "o".
  bool m_InGroup = false;
  std::string m_ObjectName = "default";
  ObjGroup m_Group;
  int m_MaterialAtGroup = -1;
  int m_GroupMaterial = -1;
  bool m_GroupUsedMaterial = false;
};

} // namespace znx
