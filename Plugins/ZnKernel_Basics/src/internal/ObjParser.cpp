/*
 * Reads OBJ text and the MTL libraries it names into an ObjParseState: lists of positions, texture
 * coordinates and normals, triangle faces, materials, runs and groups. A run is a block of
 * consecutive element numbers of one kind; AddToRun extends the open run of a kind and closes the
 * others, and lines that build no element close them all through EndRuns. Groups begin at a "g"
 * line or at faces outside any group, take their vertex runs and material through TakeRuns at
 * their first faces, and are recorded by EndGroup. Problems are logged as warnings naming the file
 * and line.
 */
#include "internal/ObjParser.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>

namespace znx {

namespace {

enum ObjKeyword {
  kNone = 0,
  // Library keywords.
  kNewMtl = 1, kNs = 2, kDissolve = 3, kIllum = 4, kKd = 5, kKs = 6, kKa = 7, kKe = 8,
  kMapKd = 9, kMapKa = 10, kMapKs = 11, kComment = 12,
  kVisRange = 13, kAttRange = 14, kMaxAlpha = 15, kPapiThresh = 16,
  // OBJ keywords.
  kV = 20, kVt = 21, kVn = 22, kF = 23, kO = 24, kG = 25, kS = 26, kUseMtl = 27, kMtlLib = 28,
};

struct KeywordEntry {
  std::string_view text;
  ObjKeyword code;
};

// Matched exactly, case included; the "#" entry is never reached, because ParseObj treats any
// first token that starts with '#' as a comment before the lookup.
constexpr KeywordEntry kObjKeywords[] = {
    {"v", kV},   {"f", kF},   {"vn", kVn}, {"vt", kVt},         {"#", kComment},
    {"mtllib", kMtlLib},      {"usemtl", kUseMtl},              {"s", kS},
    {"g", kG},   {"o", kO},
};

// Also case-exact: "kd" or "MAP_KD" is an unknown keyword here.
constexpr KeywordEntry kMtlKeywords[] = {
    {"PapiThresh", kPapiThresh}, {"MaxAlpha", kMaxAlpha}, {"AttRange", kAttRange}, {"VisRange", kVisRange},
    {"#", kComment},             {"newmtl", kNewMtl},     {"Ns", kNs},             {"d", kDissolve},
    {"illum", kIllum},           {"Ke", kKe},             {"Kd", kKd},             {"Ks", kKs},
    {"Ka", kKa},                 {"map_Kd", kMapKd},      {"map_Ka", kMapKa},      {"map_Ks", kMapKs},
};

template <size_t N> ObjKeyword Lookup(const KeywordEntry (&table)[N], std::string_view text) {
  for (const KeywordEntry &entry : table)
    if (entry.text == text)
      return entry.code;
  return kNone;
}

std::string Quoted(std::string_view text) {
  // A hostile keyword may be long or hold control bytes: the log gets a
  // bounded, printable form.
  std::string out = "\"";
  // Example: a 70-byte keyword shows its first 64 bytes, then "..."; a control byte shows as '?'.
  const size_t shown = std::min<size_t>(text.size(), 64);
  for (size_t i = 0; i < shown; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  if (shown < text.size())
    out += "...";
  return out + "\"";
}

std::string LinePrefix(const std::string &fileName, uint64_t line) {
  return "[" + fileName + "] line " + std::to_string(line) + ": ";
}

template <size_t N> bool ReadFloats(ObjTokens &tokens, std::array<float, N> &values) {
  bool ok = true;
  // The call stands before && ok, so every value is parsed even after a failure; a missing token
  // reads 0, so "v 1 2" gives z 0.
  for (float &value : values)
    ok = ParseObjFloat(tokens.Next(), value) && ok;
  return ok;
}

// A corner "p/t/n": split at every character that is not a digit into up to
// three numbers, empty or missing ones 0; a '-' that begins a number makes it
// count back from the end of its list. Numbers saturate, so a huge index
// stays huge (and is refused) instead of wrapping.
std::array<int64_t, 3> ParseCorner(std::string_view token) {
  // 2^40 lies past any 32-bit element number, so a saturated index still resolves to 0.
  constexpr int64_t kLimit = int64_t{1} << 40;
  std::array<int64_t, 3> numbers{};
  // Examples: "5//-2" gives 5, 0, -2; "7/3" gives 7, 3, 0; "1/2/3/4" stops after the third number.
  size_t k = 0;
  bool negative = false;
  bool started = false;
  auto finish = [&] {
    if (negative)
      numbers[k] = -numbers[k];
  };
  for (char c : token) {
    if (!IsObjDigit(c)) {
      // A '-' counts only before a number's first digit; in "1-2" it separates, giving 1 and 2.
      if (c == '-' && !started && !negative) {
        negative = true;
        continue;
      }
      finish();
      if (++k == numbers.size())
        return numbers;
      negative = started = false;
      continue;
    }
    started = true;
    numbers[k] = std::min(numbers[k] * 10 + (c - '0'), kLimit);
  }
  finish();
  return numbers;
}

// A corner index as a 1-based element number: negative ones count back from
// the last element read so far. 0 when it names no element of the list.
uint32_t ResolveIndex(int64_t index, size_t listSize) {
  // Example with 10 elements: 3 gives 3, -1 gives 10, -10 gives 1, and 11 or -11 give 0.
  const auto size = static_cast<int64_t>(listSize);
  if (index > 0 && index <= size)
    return static_cast<uint32_t>(index);
  if (index < 0 && -index <= size)
    return static_cast<uint32_t>(size + index + 1);
  return 0;
}

} // namespace

int ObjParseState::FindMaterial(std::string_view name) const {
  // The search runs from the last material, so of two materials with one name the later is found,
  // including one from a later library.
  for (size_t i = materials.size(); i-- > 0;)
    if (materials[i].name == name)
      return static_cast<int>(i);
  return -1;
}

const ObjMaterial *ObjParseState::MaterialOf(const ObjGroup &group) const {
  // One white plain material, made once and shared by every call.
  static const ObjMaterial plain = [] {
    ObjMaterial material;
    material.diffuse = {1.0f, 1.0f, 1.0f};
    return material;
  }();
  if (group.material == kObjPlainMaterial)
    return &plain;
  if (group.material < 0 || static_cast<size_t>(group.material) >= materials.size())
    return nullptr;
  return &materials[static_cast<size_t>(group.material)];
}

ObjParser::ObjParser(ObjParseState &state, ObjLog &log, ObjLibraryOpener openLibrary)
    : m_State(state), m_Log(log), m_OpenLibrary(std::move(openLibrary)) {}

// "a/b\c.obj" gives "a/b\"; a path without a separator gives the empty text, so a library name is
// taken as it stands.
std::string ObjParser::DirectoryOf(std::string_view path) {
  const size_t at = path.find_last_of("/\\");
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string ObjParser::ToSlashes(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

void ObjParser::AddToRun(int kind, uint32_t element) {
  // Any element of another kind ends this kind's run, so a run covers consecutive element numbers.
  for (int other = 0; other < kObjKindCount; ++other)
    if (other != kind)
      m_Open[other] = false;
  std::vector<ObjRun> &runs = m_State.runs[kind];
  if (!m_Open[kind]) {
    runs.push_back({element, element});
    m_Open[kind] = true;
    // The first face of a run opens a group when none is open, and a group's first face run fixes
    // its vertex runs and material.
    if (kind == kObjFaces) {
      if (!m_InGroup)
        BeginGroup(m_ObjectName, false);
      if (m_Group.faceRuns.empty())
        TakeRuns();
      m_Group.faceRuns.push_back(static_cast<int>(runs.size() - 1));
    }
  }
  runs.back().last = element;
}

void ObjParser::TakeRuns() {
  // A group's faces use what stood when they began: the vertex runs most
  // recently started (inside the group, else before its "g" line) and its
  // first "usemtl", else the material at its "g" line. What follows its
  // first faces (the next group's vertices and material, as the export
  // writes them) is not the group's.
  for (int kind = 0; kind < kObjFaces; ++kind)
    if (!m_State.runs[kind].empty())
      m_Group.runs[kind] = static_cast<int>(m_State.runs[kind].size() - 1);
  m_Group.material = m_GroupUsedMaterial ? m_GroupMaterial : m_MaterialAtGroup;
}

void ObjParser::EndRuns() { m_Open.fill(false); }

void ObjParser::BeginGroup(std::string_view name, bool fromGroupLine) {
  EndGroup();
  m_InGroup = true;
  m_Group = ObjGroup{};
  // An unnamed "g" or object is called "default".
  m_Group.name = name.empty() ? std::string("default") : std::string(name);
  m_Group.fromGroupLine = fromGroupLine;
  // The group starts with the current material; TakeRuns replaces it at the first faces.
  m_Group.material = m_CurrentMaterial;
  m_MaterialAtGroup = m_CurrentMaterial;
  m_GroupUsedMaterial = false;
}

void ObjParser::EndGroup() {
  if (!m_InGroup)
    return;
  m_InGroup = false;
  // A "g" without faces is recorded (and skipped as empty when built); faces
  // outside any "g" make a group only when there are some.
  if (m_Group.fromGroupLine || !m_Group.faceRuns.empty())
    m_State.groups.push_back(std::move(m_Group));
}

bool ObjParser::ReadFace(ObjTokens &tokens, std::string &why) {
  static constexpr const char *kWhat[3] = {"position", "texture coordinate", "normal"};
  // Indices resolve against the lists as read so far, so a negative one counts back from the
  // latest element.
  const std::array<size_t, 3> sizes{m_State.elements[kObjPositions].size(), m_State.elements[kObjTexCoords].size(),
                                    m_State.elements[kObjNormals].size()};
  const size_t start = m_State.faces.size();
  // Removes the triangles this line already added, so a refused face leaves nothing behind.
  auto refuse = [&](std::string text) {
    m_State.faces.resize(start);
    why = std::move(text);
    return false;
  };
  // Corners 1, 2, 3, then each further corner with the one before it and
  // the first: the fan of the polygon.
  std::array<std::array<uint32_t, 3>, 3> fan{};
  uint8_t layout = 0;
  for (size_t corner = 0;; ++corner) {
    const std::string_view token = tokens.Next();
    // With fewer than three corners, the empty token parses as position 0 and the face is refused.
    if (token.empty() && corner >= 3)
      break;
    const std::array<int64_t, 3> numbers = ParseCorner(token);
    if (numbers[0] == 0)
      return refuse("a face corner has no position");
    std::array<uint32_t, 3> resolved{};
    for (size_t i = 0; i < 3; ++i) {
      if (numbers[i] == 0)
        continue;
      resolved[i] = ResolveIndex(numbers[i], sizes[i]);
      if (resolved[i] == 0)
        return refuse(std::string("a face corner names no ") + kWhat[i] + " read so far");
    }
    if (corner == 0) {
      // Bit 1 is position, 2 texture coordinate and 4 normal, taken from the first corner alone.
      layout = static_cast<uint8_t>(1 | (resolved[1] ? 2 : 0) | (resolved[2] ? 4 : 0));
      // The check applies only within an open face run; after a line that ends runs, the layout
      // may change.
      if (m_Open[kObjFaces] && m_State.faces.back().layout != layout)
        return refuse("the face's layout differs from the face before it");
    }
    // Example: "f 1 2 3 4 5" gives the triangles (1 2 3), (1 3 4) and (1 4 5).
    if (corner < 3) {
      fan[corner] = resolved;
    } else {
      fan[1] = fan[2];
      fan[2] = resolved;
    }
    if (corner < 2)
      continue;
    ObjFace &face = m_State.faces.emplace_back();
    for (size_t c = 0; c < 3; ++c) {
      face.position[c] = fan[c][0];
      face.texCoord[c] = fan[c][1];
      face.normal[c] = fan[c][2];
    }
    face.layout = layout;
  }
  // The runs learn of the faces only once the whole line is accepted.
  for (size_t f = start; f < m_State.faces.size(); ++f)
    AddToRun(kObjFaces, static_cast<uint32_t>(f));
  return true;
}

bool ObjParser::ParseObj(ObjByteSource &source, const std::string &fileName, const std::string &directory) {
  ObjLineReader reader(source);
  std::string_view line;
  bool trouble = false;
  // Each unknown material name and each unread keyword is warned of once per file.
  std::set<std::string, std::less<>> said;
  auto warn = [&](const std::string &why) {
    m_Log.Warning(LinePrefix(fileName, reader.GetLineNumber()) + why);
    trouble = true;
  };
  auto fail = [&](const std::string &why) { warn(why + "; the line is skipped"); };
  // The loader's plain material stands in for one that cannot be had.
  auto usePlain = [&] {
    m_CurrentMaterial = kObjPlainMaterial;
    // Only the group's first material choice counts; later ones change the current material alone.
    if (m_InGroup && !m_GroupUsedMaterial) {
      m_GroupMaterial = kObjPlainMaterial;
      m_GroupUsedMaterial = true;
    }
  };
  for (;;) {
    const ObjLineReader::Status status = reader.Next(line);
    if (status == ObjLineReader::Status::End)
      break;
    if (status == ObjLineReader::Status::TooLong) {
      warn("line longer than " + std::to_string(ObjLineReader::m_MaxLine) + " bytes; reading stops");
      break;
    }
    ObjTokens tokens(line);
    const std::string_view keyword = tokens.Next();
    if (keyword.empty())
      continue;
    // A comment is any first token that starts with '#'.
    const ObjKeyword code = keyword.front() == '#' ? kComment : Lookup(kObjKeywords, keyword);
    switch (code) {
    case kV:
    case kVt:
    case kVn: {
      // Only "v", "vt" and "vn" reach here, so anything else is "vt".
      const int kind = keyword == "v" ? kObjPositions : keyword == "vn" ? kObjNormals : kObjTexCoords;
      std::array<float, 3> values{};
      if (!ReadFloats(tokens, values)) {
        // Still an element, so that the indices of those after it hold.
        warn("a number is out of range: it reads as 0");
      }
      auto &list = m_State.elements[kind];
      list.push_back(values);
      AddToRun(kind, static_cast<uint32_t>(list.size() - 1));
      break;
    }
    case kF: {
      std::string why;
      if (!ReadFace(tokens, why))
        fail(why);
      break;
    }
    case kO: {
      EndRuns();
      // An "o" ends a group that has faces; a "g" just before it names the
      // faces after it.
      if (m_InGroup && (!m_Group.fromGroupLine || !m_Group.faceRuns.empty()))
        EndGroup();
      const std::string_view name = tokens.Next();
      // Faces outside any later "g" form a group named after this object.
      m_ObjectName = name.empty() ? "default" : std::string(name);
      break;
    }
    case kG:
      EndRuns();
      // BeginGroup records the group before this one, with or without faces.
      BeginGroup(tokens.Next(), true);
      break;
    // A comment or "s" line also ends the open runs, so vertices on either side of it fall into
    // two runs.
    case kComment:
    case kS:
      EndRuns();
      break;
    case kUseMtl: {
      EndRuns();
      const std::string_view name = tokens.Next();
      const int material = m_State.FindMaterial(name);
      if (material < 0) {
        if (said.insert("usemtl " + std::string(name)).second)
          warn("unknown material " + Quoted(name) + ": the plain material is used");
        usePlain();
        break;
      }
      m_CurrentMaterial = material;
      if (m_InGroup && !m_GroupUsedMaterial) {
        m_GroupMaterial = material;
        m_GroupUsedMaterial = true;
      }
      break;
    }
    case kMtlLib: {
      EndRuns();
      // The library name is taken relative to the OBJ's directory, with backslashes turned into
      // slashes.
      const std::string path = directory + ToSlashes(tokens.Next());
      // Without an opener, no library can be read.
      std::unique_ptr<ObjByteSource> library = m_OpenLibrary ? m_OpenLibrary(path) : nullptr;
      if (!library) {
        warn("material library [" + path + "] cannot be opened: the plain material is used");
        usePlain();
        break;
      }
      if (!ParseMtl(*library, path)) {
        warn("material library [" + path + "] could not be read whole: the plain material is used");
        usePlain();
        break;
      }
      // After each library, the current material is the last one named "default" among all
      // libraries read so far; unlike "usemtl", this does not fix the open group's material.
      const int material = m_State.FindMaterial("default");
      if (material < 0) {
        warn("material library [" + path + "] has no material \"default\": the plain material is used");
        usePlain();
        break;
      }
      m_CurrentMaterial = material;
      break;
    }
    default:
      // Keywords of the format that build nothing here ("l", "p", curves and
      // surfaces, ...) and any other.
      EndRuns();
      if (said.insert(std::string(keyword)).second)
        warn("keyword " + Quoted(keyword) + " is not read: its lines are skipped");
      break;
    }
  }
  // The last group is recorded once the input ends.
  EndRuns();
  EndGroup();
  // Succeeds when some group has faces, or when nothing was warned of, so a file with faces and
  // some bad lines still loads.
  const bool built = std::any_of(m_State.groups.begin(), m_State.groups.end(),
                                 [](const ObjGroup &group) { return !group.faceRuns.empty(); });
  return built || !trouble;
}

// Appends the library's materials; returns false only when a too-long line stops the reading.
bool ObjParser::ParseMtl(ObjByteSource &source, const std::string &fileName) {
  ObjLineReader reader(source);
  std::string_view line;
  // Records of this library: "newmtl" lines of an earlier library do not
  // take the properties of this one.
  int current = -1;
  std::set<std::string, std::less<>> said;
  for (;;) {
    const ObjLineReader::Status status = reader.Next(line);
    if (status == ObjLineReader::Status::End)
      return true;
    auto prefix = [&] { return LinePrefix(fileName, reader.GetLineNumber()); };
    if (status == ObjLineReader::Status::TooLong) {
      m_Log.Warning(prefix() + "line longer than " + std::to_string(ObjLineReader::m_MaxLine) + " bytes; reading stops");
      return false;
    }
    ObjTokens tokens(line);
    const std::string_view keyword = tokens.Next();
    if (keyword.empty())
      continue;
    const ObjKeyword code = keyword.front() == '#' ? kComment : Lookup(kMtlKeywords, keyword);
    if (code == kNone) {
      // Properties that the import does not use ("Ni", "Tr", "map_Bump", ...).
      if (said.insert(std::string(keyword)).second)
        m_Log.Warning(prefix() + "keyword " + Quoted(keyword) + " is not read: its lines are skipped");
      continue;
    }
    if (code == kComment)
      continue;
    // A repeated name adds another record, and FindMaterial finds the later one.
    if (code == kNewMtl) {
      ObjMaterial material;
      material.name = std::string(tokens.Next());
      m_State.materials.push_back(std::move(material));
      current = static_cast<int>(m_State.materials.size() - 1);
      continue;
    }
    if (current < 0) {
      m_Log.Warning(prefix() + Quoted(keyword) + " before any \"newmtl\" is ignored");
      continue;
    }
    ObjMaterial &material = m_State.materials[static_cast<size_t>(current)];
    bool ok = true;
    switch (code) {
    case kNs:
      // Ns, d, illum and MaxAlpha are read as integers; "d 0.5" reads 0, as the number stops at
      // the '.'.
      ok = ParseObjInt(tokens.Next(), material.shininess);
      break;
    case kDissolve:
      ok = ParseObjInt(tokens.Next(), material.dissolve);
      break;
    case kIllum:
      ok = ParseObjInt(tokens.Next(), material.illumination);
      break;
    case kMaxAlpha:
      ok = ParseObjInt(tokens.Next(), material.maximumAlpha);
      break;
    case kKd:
      ok = ReadFloats(tokens, material.diffuse);
      break;
    case kKs:
      ok = ReadFloats(tokens, material.specular);
      break;
    case kKa:
      ok = ReadFloats(tokens, material.ambient);
      break;
    case kKe:
      ok = ReadFloats(tokens, material.emissive);
      break;
    case kVisRange: {
      // Read into a temporary, so the field changes only when the number is in range.
      std::array<float, 1> value{};
      ok = ReadFloats(tokens, value);
      if (ok)
        material.visibilityRange = value[0];
      break;
    }
    case kAttRange: {
      std::array<float, 2> values{};
      ok = ReadFloats(tokens, values);
      if (ok) {
        material.attenuationRange = values;
        for (float value : values) {
          char text[64];
          // Each range value is also logged as info text, in the shortest form that reads back to
          // it.
          const auto result = std::to_chars(text, text + sizeof text, value);
          m_Log.Info(std::string(text, result.ptr));
        }
      }
      break;
    }
    case kPapiThresh: {
      std::array<float, 4> values{};
      ok = ReadFloats(tokens, values);
      if (ok)
        material.papiThresholds = values;
      break;
    }
    case kMapKd:
      // Map paths keep their text with backslashes turned into slashes; they are not resolved
      // against the library's directory here.
      material.diffuseMap = ToSlashes(tokens.Next());
      break;
    case kMapKa:
      material.ambientMap = ToSlashes(tokens.Next());
      break;
    case kMapKs:
      material.specularMap = ToSlashes(tokens.Next());
      break;
    default:
      break;
    }
    if (!ok)
      m_Log.Warning(prefix() + "a number is out of range; the line is skipped");
  }
}

} // namespace znx
