#include "internal/ObjParser.h"

#include <algorithm>
#include <charconv>
#include <limits>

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

constexpr KeywordEntry kObjKeywords[] = {
    {"v", kV},   {"f", kF},   {"vn", kVn}, {"vt", kVt},         {"#", kComment},
    {"mtllib", kMtlLib},      {"usemtl", kUseMtl},              {"s", kS},
    {"g", kG},   {"o", kO},
};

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
  for (float &value : values)
    ok = ParseObjFloat(tokens.Next(), value) && ok;
  return ok;
}

// A corner "p/t/n": split at every character that is not a digit into up to
// three numbers, empty or missing ones 0. Numbers saturate, so a huge index
// stays huge (and is refused when the group is built) instead of wrapping.
std::array<uint32_t, 3> ParseCorner(std::string_view token) {
  std::array<uint32_t, 3> numbers{};
  size_t k = 0;
  for (char c : token) {
    if (!IsObjDigit(c)) {
      if (++k == numbers.size())
        break;
      continue;
    }
    const uint64_t next = uint64_t{numbers[k]} * 10 + static_cast<uint64_t>(c - '0');
    numbers[k] = static_cast<uint32_t>(std::min<uint64_t>(next, std::numeric_limits<uint32_t>::max()));
  }
  return numbers;
}

} // namespace

int ObjParseState::FindMaterial(std::string_view name) const {
  for (size_t i = materials.size(); i-- > 0;)
    if (materials[i].name == name)
      return static_cast<int>(i);
  return -1;
}

ObjParser::ObjParser(ObjParseState &state, ObjLog &log, ObjLibraryOpener openLibrary)
    : m_State(state), m_Log(log), m_OpenLibrary(std::move(openLibrary)) {}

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
  for (int other = 0; other < kObjKindCount; ++other)
    if (other != kind)
      m_Open[other] = false;
  std::vector<ObjRun> &runs = m_State.runs[kind];
  if (!m_Open[kind]) {
    runs.push_back({element, element});
    m_Open[kind] = true;
    if (kind == kObjFaces && m_InGroup)
      TakeRuns();
  }
  runs.back().last = element;
}

void ObjParser::TakeRuns() {
  // A group's faces use what stood when they began: the vertex runs most
  // recently started (inside the group, else before its "g" line) and its
  // first "usemtl", else the material at its "g" line. What follows its
  // faces (the next group's vertices and material, as the export writes
  // them) is not the group's.
  for (int kind = 0; kind < kObjKindCount; ++kind)
    if (!m_State.runs[kind].empty())
      m_Group.runs[kind] = static_cast<int>(m_State.runs[kind].size() - 1);
  m_Group.material = m_GroupUsedMaterial ? m_GroupMaterial : m_MaterialAtGroup;
}

void ObjParser::EndRuns() { m_Open.fill(false); }

void ObjParser::BeginGroup(std::string_view name) {
  EndGroup();
  m_InGroup = true;
  m_Group = ObjGroup{};
  m_Group.name = std::string(name);
  m_Group.material = m_CurrentMaterial;
  m_MaterialAtGroup = m_CurrentMaterial;
  m_GroupUsedMaterial = false;
}

void ObjParser::EndGroup() {
  if (!m_InGroup)
    return;
  m_InGroup = false;
  m_State.groups.push_back(std::move(m_Group));
}

bool ObjParser::ParseObj(ObjByteSource &source, const std::string &fileName, const std::string &directory) {
  ObjLineReader reader(source);
  std::string_view line;
  bool ok = true;
  for (;;) {
    const ObjLineReader::Status status = reader.Next(line);
    if (status == ObjLineReader::Status::End)
      break;
    auto fail = [&](const std::string &why) {
      m_Log.Warning(LinePrefix(fileName, reader.GetLineNumber()) + why + "; reading stops");
      ok = false;
    };
    if (status == ObjLineReader::Status::TooLong) {
      fail("line longer than " + std::to_string(ObjLineReader::m_MaxLine) + " bytes");
      break;
    }
    ObjTokens tokens(line);
    const std::string_view keyword = tokens.Next();
    if (keyword.empty())
      continue;
    switch (Lookup(kObjKeywords, keyword)) {
    case kV:
    case kVt:
    case kVn: {
      const int kind = keyword == "v" ? kObjPositions : keyword == "vn" ? kObjNormals : kObjTexCoords;
      std::array<float, 3> values{};
      if (!ReadFloats(tokens, values)) {
        fail("a number is out of range");
        break;
      }
      auto &list = m_State.elements[kind];
      list.push_back(values);
      AddToRun(kind, static_cast<uint32_t>(list.size() - 1));
      break;
    }
    case kF: {
      ObjFace face;
      bool hasPositions = true;
      for (int corner = 0; corner < 3; ++corner) {
        const std::array<uint32_t, 3> numbers = ParseCorner(tokens.Next());
        face.position[corner] = numbers[0];
        face.texCoord[corner] = numbers[1];
        face.normal[corner] = numbers[2];
        hasPositions = hasPositions && numbers[0] != 0;
      }
      if (!hasPositions) {
        fail("a face corner has no position");
        break;
      }
      face.layout = static_cast<uint8_t>(1 | (face.texCoord[0] ? 2 : 0) | (face.normal[0] ? 4 : 0));
      if (m_Open[kObjFaces] && m_State.faces.back().layout != face.layout) {
        fail("the face's layout differs from the face before it");
        break;
      }
      m_State.faces.push_back(face);
      AddToRun(kObjFaces, static_cast<uint32_t>(m_State.faces.size() - 1));
      break;
    }
    case kO:
      EndRuns();
      break;
    case kG: {
      EndRuns();
      BeginGroup(tokens.Next());
      break;
    }
    case kComment:
    case kS:
      EndRuns();
      break;
    case kUseMtl: {
      EndRuns();
      const std::string_view name = tokens.Next();
      const int material = m_State.FindMaterial(name);
      if (material < 0) {
        fail("unknown material " + Quoted(name));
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
      const std::string path = directory + ToSlashes(tokens.Next());
      std::unique_ptr<ObjByteSource> library = m_OpenLibrary ? m_OpenLibrary(path) : nullptr;
      if (!library) {
        fail("material library [" + path + "] cannot be opened");
        break;
      }
      if (!ParseMtl(*library, path)) {
        fail("material library [" + path + "] could not be read");
        break;
      }
      const int material = m_State.FindMaterial("default");
      if (material < 0) {
        fail("material library [" + path + "] has no material \"default\"");
        break;
      }
      m_CurrentMaterial = material;
      break;
    }
    default:
      fail("unknown keyword " + Quoted(keyword));
      break;
    }
    if (!ok)
      break;
  }
  // A failed line ends the reading as the end of the file would.
  EndRuns();
  EndGroup();
  return ok;
}

bool ObjParser::ParseMtl(ObjByteSource &source, const std::string &fileName) {
  ObjLineReader reader(source);
  std::string_view line;
  // Records of this library: "newmtl" lines of an earlier library do not
  // take the properties of this one.
  int current = -1;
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
    const ObjKeyword code = Lookup(kMtlKeywords, keyword);
    if (code == kNone) {
      m_Log.Warning(prefix() + "unknown keyword " + Quoted(keyword) + "; reading stops");
      return false;
    }
    if (code == kComment)
      continue;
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
    if (!ok) {
      m_Log.Warning(prefix() + "a number is out of range; reading stops");
      return false;
    }
  }
}

} // namespace znx
