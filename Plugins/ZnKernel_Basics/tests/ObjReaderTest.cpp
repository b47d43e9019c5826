// The OBJ and MTL reader on its own: lines, numbers, the parse and the
// arrays each group becomes.
#include "internal/ObjGroupBuilder.h"
#include "internal/ObjParser.h"

#include "kit/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include <sys/stat.h>

using namespace znx;

namespace {

// Unit-tests the OBJ and MTL reading layer on its own, apart from the scene: the line reader and
// tokenizer, number parsing and fixed-point formatting, the regular-file source, the parser's
// handling of keywords, groups, faces and material libraries, BuildObjGroup's per-group vertex and
// index arrays, and light-name matching. RecordingLog keeps info and warning messages in the order
// they arrive. Parse runs an ObjParser over in-memory text, serving libraries from a map keyed by
// the full path the parser asks for. Lines drains an ObjLineReader. Most tests parse first, then
// build chosen groups from the parse state's elements, face runs and groups, and compare the
// resulting arrays.
struct RecordingLog : ObjLog {
  std::vector<std::string> infos;
  std::vector<std::string> warnings;
  void Info(const std::string &text) override { infos.push_back(text); }
  void Warning(const std::string &text) override { warnings.push_back(text); }
  // Joins only the warnings, one per line, for failure messages; info messages are left out.
  std::string All() const {
    std::string s;
    for (const auto &w : warnings)
      s += w + "\n";
    return s;
  }
};

// An OBJ text and its libraries, all in memory.
struct Parse {
  ObjParseState state;
  RecordingLog log;
  bool ok = false;

  explicit Parse(std::string_view obj, std::map<std::string, std::string> libraries = {}) {
    // The callback captures its own copy of the map. A path not in it gives nullptr, which the
    // parser reports as a library that cannot be opened.
    ObjParser parser(state, log, [libraries](const std::string &path) -> std::unique_ptr<ObjByteSource> {
      const auto it = libraries.find(path);
      if (it == libraries.end())
        return nullptr;
      return std::make_unique<ObjMemorySource>(it->second);
    });
    ObjMemorySource source(obj);
    // The parse runs as if the file were /d/a.obj in /d/, so "mtllib a.mtl" is looked up as
    // /d/a.mtl, and every warning about the OBJ starts with [/d/a.obj].
    ok = parser.ParseObj(source, "/d/a.obj", "/d/");
  }

  ObjGroupMesh Build(size_t group, bool expectBuilt = true) {
    ObjGroupMesh mesh;
    std::string why;
    // groups.at throws on an index past the end. The build's result is compared with what the test
    // expects, and its reason is printed on a mismatch.
    EXPECT_EQ(BuildObjGroup(state, state.groups.at(group), mesh, why), expectBuilt) << why;
    return mesh;
  }
};

std::vector<std::string> Lines(std::string_view text) {
  ObjMemorySource source(text);
  ObjLineReader reader(source);
  std::vector<std::string> lines;
  std::string_view line;
  // Any status other than Line ends the list, so both the end of input and a too-long line stop
  // it.
  while (reader.Next(line) == ObjLineReader::Status::Line)
    lines.emplace_back(line);
  return lines;
}

} // namespace

TEST(ObjLineReader, SplitsAtLineFeedsAndKeepsTheLastLineWithoutOne) {
  // Only a line feed splits: a CR stays on its line ("a\r"), an empty line between two feeds is
  // kept, and a last line without a feed still counts. Empty input gives no lines.
  EXPECT_EQ(Lines("a\r\nb\n\nc"), (std::vector<std::string>{"a\r", "b", "", "c"}));
  EXPECT_TRUE(Lines("").empty());
  // A CR before the break is white space to the tokenizer.
  ObjTokens tokens("v 1 2\r");
  EXPECT_EQ(tokens.Next(), "v");
  EXPECT_EQ(tokens.Next(), "1");
  EXPECT_EQ(tokens.Next(), "2");
  // Once the tokens run out, Next returns an empty string.
  EXPECT_EQ(tokens.Next(), "");
}

TEST(ObjLineReader, TakesLinesUpToTheLimitAndRefusesLongerOnes) {
  // A line of exactly m_MaxLine bytes is returned whole. One byte more, or ten mebibytes, gives
  // TooLong whether or not a line break follows.
  for (const size_t length : {ObjLineReader::m_MaxLine, ObjLineReader::m_MaxLine + 1, size_t{10} << 20}) {
    for (const bool withBreak : {true, false}) {
      std::string text(length, 'x');
      if (withBreak)
        text += "\nnext\n";
      ObjMemorySource source(text);
      ObjLineReader reader(source);
      std::string_view line;
      const auto status = reader.Next(line);
      if (length <= ObjLineReader::m_MaxLine) {
        ASSERT_EQ(status, ObjLineReader::Status::Line);
        EXPECT_EQ(line.size(), length);
      } else {
        EXPECT_EQ(status, ObjLineReader::Status::TooLong) << length;
      }
    }
  }
}

TEST(ObjNumbers, ConvertWhateverTheLocaleAndFailOnlyOutOfRange) {
  // Empty and non-numeric tokens succeed with 0, and a numeric prefix is taken, so 1.5abc reads
  // 1.5. Only magnitudes beyond float range, such as 1e50 either way, make the conversion fail.
  struct Case {
    const char *token;
    bool ok;
    float value;
  } cases[] = {
      {"1.5", true, 1.5f}, {"+2", true, 2.0f},  {"", true, 0.0f},       {"abc", true, 0.0f},
      {"-3e2", true, -300.0f}, {"1.5abc", true, 1.5f}, {"1e50", false, 0.0f}, {"-1e50", false, 0.0f},
  };
  for (const Case &c : cases) {
    // The value is preset to 99, so a success that left it untouched would not match the expected
    // number.
    float value = 99.0f;
    EXPECT_EQ(ParseObjFloat(c.token, value), c.ok) << c.token;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.token;
    }
  }
  int integer = 7;
  // 0.5 truncates to 0, and 99999999999 is beyond int range and fails.
  EXPECT_TRUE(ParseObjInt("0.5", integer));
  EXPECT_EQ(integer, 0);
  EXPECT_TRUE(ParseObjInt("32", integer));
  EXPECT_EQ(integer, 32);
  EXPECT_FALSE(ParseObjInt("99999999999", integer));
  // An earlier failure does not fail the next conversion.
  EXPECT_TRUE(ParseObjInt("4", integer));

  std::string text;
  // Six decimals are always written, -0.0 keeps its minus sign, and -1234.0000004 rounds to
  // -1234.000000.
  AppendObjFixed(text, -0.0);
  text += ' ';
  AppendObjFixed(text, 0.5);
  text += ' ';
  AppendObjFixed(text, -1234.0000004);
  EXPECT_EQ(text, "-0.000000 0.500000 -1234.000000");
}

TEST(ObjFileSource, OpensOnlyRegularFiles) {
  zntest::TempDir dir;
  EXPECT_TRUE(ObjFileSource(dir.write("a.obj", "v 1 2 3\n").string()).IsOpen());
  const std::string fifo = dir.file("fifo.obj").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Neither blocks on the FIFO nor reads the endless device.
  EXPECT_FALSE(ObjFileSource(fifo).IsOpen());
  EXPECT_FALSE(ObjFileSource("/dev/zero").IsOpen());
  // A directory and a missing path are refused as well, leaving the source unopened.
  EXPECT_FALSE(ObjFileSource(dir.path().string()).IsOpen());
  EXPECT_FALSE(ObjFileSource(dir.file("missing.obj").string()).IsOpen());
}

// Files as common 3-D programs write them, each beside the triangles it must
// give: per group (in order) its triangles as the file's vertex numbers, the
// fan of each face (corner 1 with each following pair).
TEST(ObjParse, FilesOfCommonProgramsBuildTheFanOfEveryFace) {
  // Each sample has a companion .tri file listing, per group, its triangles as 1-based file
  // position numbers.
  for (const char *name : {"banner_quads", "objects", "runs", "negative"}) {
    SCOPED_TRACE(name);
    const std::string base = std::string("data/obj/") + name;
    ObjParseState state;
    RecordingLog log;
    ObjParser parser(state, log, [](const std::string &path) -> std::unique_ptr<ObjByteSource> {
      auto source = std::make_unique<ObjFileSource>(path);
      return source->IsOpen() ? std::move(source) : nullptr;
    });
    ObjFileSource source(base + ".obj");
    ASSERT_TRUE(source.IsOpen());
    EXPECT_TRUE(parser.ParseObj(source, base + ".obj", "data/obj/")) << log.All();

    // What was built, in the fixture's notation.
    std::string built;
    // Built vertices are matched back to their file numbers by comparing them with the parsed
    // positions.
    const auto &positions = state.elements[kObjPositions];
    for (const ObjGroup &group : state.groups) {
      ObjGroupMesh mesh;
      std::string why;
      ASSERT_TRUE(BuildObjGroup(state, group, mesh, why)) << group.name << ": " << why;
      built += "g " + group.name + "\n";
      const size_t stride = mesh.floatsPerVertex;
      for (size_t i = 0; i < mesh.indices.size(); ++i) {
        // The position is always the last three floats of a vertex, whatever attributes come
        // before it, so stride - 3 points at it.
        const float *p = mesh.vertices.data() + mesh.indices[i] * stride + stride - 3;
        // The file's number of the position the vertex holds.
        const auto at = std::find(positions.begin(), positions.end(), std::array<float, 3>{p[0], p[1], p[2]});
        ASSERT_NE(at, positions.end());
        // Indices come in threes, and every third ends a line, matching the one-triangle-per-line
        // layout of the .tri files.
        built += std::to_string(at - positions.begin() + 1) + (i % 3 == 2 ? "\n" : " ");
      }
    }
    EXPECT_EQ(built, zntest::readFile(base + ".tri")) << log.All();
  }
}

TEST(ObjParse, KeywordsNotReadAreSkippedWithOneWarningEach) {
  Parse p("v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nvp 0.5\ncstype bspline\nl 2 3\ndeg 3\nmaplib a b\nL 1\n"
          "g a\nf 1 2 3\n");
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.log.warnings, (std::vector<std::string>{
                                "[/d/a.obj] line 4: keyword \"l\" is not read: its lines are skipped",
                                "[/d/a.obj] line 5: keyword \"vp\" is not read: its lines are skipped",
                                "[/d/a.obj] line 6: keyword \"cstype\" is not read: its lines are skipped",
                                "[/d/a.obj] line 8: keyword \"deg\" is not read: its lines are skipped",
                                "[/d/a.obj] line 9: keyword \"maplib\" is not read: its lines are skipped",
                                "[/d/a.obj] line 10: keyword \"L\" is not read: its lines are skipped",
                            }));
  // The unread keywords do not stop the group that follows: its one face still gives three
  // indices.
  EXPECT_EQ(p.Build(0).indices.size(), 3u);
  // Nothing but keywords that are not read is a failure.
  EXPECT_FALSE(Parse("\x7f" "ELF\x01\x02\n").ok);
}

TEST(ObjParse, GroupsFollowTheirObjectsAndNames) {
  struct Case {
    const char *text;
    const char *groups;  // name:triangles of each group
  } cases[] = {
      {"v 0 0 0\nf 1 1 1\n", "default:1"},
      {"v 0 0 0\no\nf 1 1 1\n", "default:1"},
      {"v 0 0 0\no A B\nf 1 1 1\no C\nf 1 1 1\n", "A:1 C:1"},
      // A "g" just before or after an "o" names the faces; an "o" ends a group with faces.
      {"v 0 0 0\no A\ng b\nf 1 1 1\n", "b:1"},
      {"v 0 0 0\ng b\no A\nf 1 1 1\n", "b:1"},
      {"v 0 0 0\ng b\nf 1 1 1\no A\nf 1 1 1\n", "b:1 A:1"},
      {"v 0 0 0\ng b c\nf 1 1 1\ng\nf 1 1 1\n", "b:1 default:1"},
      // An empty "g" is kept (and skipped when built); an "o" without faces is no group.
      {"v 0 0 0\no A\ng b\no C\n", "b:0"},
      {"s off\ns 1 2\ns\n", ""},
  };
  // With no g or o, faces go to group default. An o takes its first word (A from "o A B"), a bare
  // o or g falls back to default, and smoothing lines alone make no group.
  for (const Case &c : cases) {
    Parse p(c.text);
    EXPECT_TRUE(p.ok) << c.text << p.log.All();
    std::string groups;
    for (const ObjGroup &group : p.state.groups) {
      size_t triangles = 0;
      // A run covers face indices first to last inclusive in runs[kObjFaces], so a run with first
      // 0 and last 0 counts one triangle.
      for (int run : group.faceRuns)
        triangles += p.state.runs[kObjFaces][static_cast<size_t>(run)].last - p.state.runs[kObjFaces][static_cast<size_t>(run)].first + 1;
      groups += (groups.empty() ? "" : " ") + group.name + ":" + std::to_string(triangles);
    }
    EXPECT_EQ(groups, c.groups) << c.text;
  }
}

TEST(ObjParse, AFailingLineIsSkippedAndNamedAndTheRestIsRead) {
  // Each text ends with a good face after its bad line.
  const std::string good = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\ng a\n";
  struct Case {
    std::string text;
    const char *warning;  // part of the one warning; null for none
    size_t faces;
  } cases[] = {
      {good + "f 1 2 3\n#x comment\n####\nf 1 2 3\n", nullptr, 2},
      {"v 1e99 0 0\n" + good + "f 1 2 3\n", "line 1: a number is out of range: it reads as 0", 1},
      {good + "f 1 /2 3\nf 1 2 3\n", "line 7: a face corner has no position; the line is skipped", 1},
      {good + "f 1\nf 1 2 3\n", "line 7: a face corner has no position", 1},
      {good + "f 0 1 2\nf 1 2 3\n", "line 7: a face corner has no position", 1},
      {good + "f 1 2 4\nf 1 2 3\n", "line 7: a face corner names no position read so far", 1},
      {good + "f 1 2 -4\nf 1 2 3\n", "line 7: a face corner names no position read so far", 1},
      {good + "f 1 2 4294967297\nf 1 2 3\n", "line 7: a face corner names no position read so far", 1},
      {good + "f 1 2 99999999999999999999\nf 1 2 3\n", "line 7: a face corner names no position", 1},
      {good + "f 1/2 2/1 3/1\nf 1 2 3\n", "line 7: a face corner names no texture coordinate", 1},
      {good + "f 1/4294967297 2/1 3/1\nf 1 2 3\n", "line 7: a face corner names no texture coordinate", 1},
      {good + "f 1//2 2//1 3//1\nf 1 2 3\n", "line 7: a face corner names no normal", 1},
      {good + "f 1/1/1 2/1/1 3/1/1\nf 1//1 2//1 3//1\nf 1/1/1 2/1/1 3/1/1\n", "line 8: the face's layout differs", 2},
      {good + "usemtl nothing\nf 1 2 3\n", "line 7: unknown material \"nothing\": the plain material is used", 1},
      {"mtllib missing.mtl\n" + good + "f 1 2 3\n", "material library [/d/missing.mtl] cannot be opened", 1},
      {good + "\x7f" "ELF\x01\x02\nf 1 2 3\n", "line 7: keyword \"?ELF??\" is not read", 1},
  };
  // Each bad line must give exactly one warning, prefixed with the file name, while the group
  // keeps only its good faces.
  for (const Case &c : cases) {
    Parse p(c.text);
    EXPECT_TRUE(p.ok) << c.text;
    if (!c.warning) {
      EXPECT_TRUE(p.log.warnings.empty()) << p.log.All();
    } else {
      ASSERT_EQ(p.log.warnings.size(), 1u) << c.text << p.log.All();
      EXPECT_NE(p.log.warnings[0].find(c.warning), std::string::npos) << p.log.warnings[0];
      EXPECT_EQ(p.log.warnings[0].rfind("[/d/a.obj] ", 0), 0u) << p.log.warnings[0];
    }
    ASSERT_EQ(p.state.groups.size(), 1u) << c.text;
    // Three indices per surviving triangle.
    EXPECT_EQ(p.Build(0).indices.size(), 3 * c.faces) << c.text;
  }
  // Nothing built after a failing line is a failure.
  EXPECT_FALSE(Parse("g a\nf 1 2 3\n").ok);
}

TEST(ObjParse, EmptyAndBlankFilesReadAsNothing) {
  // Empty, whitespace-only (with CRs) and comment-only texts all succeed with no groups and no
  // warnings.
  for (const char *text : {"", "\n\n  \t\r\n", "# only a comment\n"}) {
    Parse p(text);
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(p.state.groups.empty());
    EXPECT_TRUE(p.log.warnings.empty());
  }
}

TEST(ObjParse, ALayoutChangeIsAcceptedInANewRun) {
  // The s line between the two faces starts a new run, so the second face's layout, which has no
  // texture coordinate, is accepted instead of warned about as it is within a single run.
  Parse p("v 0 0 0\nvt 0 0\nvn 0 0 1\ng a\nf 1/1/1 1/1/1 1/1/1\ns 1\nf 1//1 1//1 1//1\n");
  EXPECT_TRUE(p.ok) << p.log.All();
  EXPECT_EQ(p.state.faces.size(), 2u);
  // Every run is the group's: the mesh has the attributes of both layouts.
  const ObjGroupMesh mesh = p.Build(0);
  // The group holds runs of both layouts, so its mesh format covers texture, normal and position.
  EXPECT_EQ(mesh.format, kObjT2FN3FV3F);
  EXPECT_EQ(mesh.indices.size(), 6u);
}

TEST(ObjParse, TruncatedLinesReadMissingNumbersAsZero) {
  // "v 1 2" reads as (1,2,0), "v 3" as (3,0,0) and a bare v as the origin. The last face is read
  // although no line feed ends it.
  Parse p("v 1 2\nv 3\nv\ng a\nf 1 2 3");
  EXPECT_TRUE(p.ok) << p.log.All();
  ASSERT_EQ(p.state.elements[kObjPositions].size(), 3u);
  EXPECT_EQ(p.state.elements[kObjPositions][0], (std::array<float, 3>{1, 2, 0}));
  EXPECT_EQ(p.state.elements[kObjPositions][1], (std::array<float, 3>{3, 0, 0}));
  EXPECT_EQ(p.Build(0).indices.size(), 3u);
}

TEST(ObjParse, LibraryMaterialsAndTheirFields) {
  const std::string library = "Kd 1 1 1\n"
                              "newmtl default\n"
                              "newmtl red\r\n\tNs 32\n\td 0.5\n\tillum 2\n\tKd 1 0 0\n\tKa 0.1 0.2 0.3\n"
                              "\tmap_Kd maps\\red.png\n\tVisRange 80\n\tAttRange 1.5 2\n\tMaxAlpha 200\n"
                              "\tPapiThresh 1 2 3 4\n# done\n";
  // The backslash in "lib\a.mtl" becomes a slash, so the library is looked up as /d/lib/a.mtl;
  // map_Kd paths are converted the same way.
  Parse p("mtllib lib\\a.mtl\nusemtl red\n", {{"/d/lib/a.mtl", library}});
  ASSERT_TRUE(p.ok) << p.log.All();
  // The property before the first "newmtl" is ignored, with a warning.
  ASSERT_EQ(p.log.warnings.size(), 1u);
  EXPECT_NE(p.log.warnings[0].find("[/d/lib/a.mtl] line 1: \"Kd\" before any \"newmtl\""), std::string::npos);
  ASSERT_EQ(p.state.materials.size(), 2u);
  const ObjMaterial &red = p.state.materials[1];
  EXPECT_EQ(red.name, "red");
  EXPECT_EQ(red.shininess, 32);
  EXPECT_EQ(red.dissolve, 0);
  EXPECT_EQ(red.diffuse, (std::array<float, 3>{1, 0, 0}));
  EXPECT_EQ(red.ambient, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
  // A colour the library never sets stays all zeros.
  EXPECT_EQ(red.specular, (std::array<float, 3>{}));
  EXPECT_EQ(red.diffuseMap, "maps/red.png");
  EXPECT_EQ(red.visibilityRange, 80.0f);
  EXPECT_EQ(red.attenuationRange, (std::array<float, 2>{1.5f, 2.0f}));
  EXPECT_EQ(red.maximumAlpha, 200);
  EXPECT_EQ(red.papiThresholds, (std::array<float, 4>{1, 2, 3, 4}));
  // The two AttRange values are logged as info messages, in file order.
  EXPECT_EQ(p.log.infos, (std::vector<std::string>{"1.5", "2"}));
  // The default material has no attenuation range and keeps a maximumAlpha of 230 when its library
  // sets none.
  EXPECT_FALSE(p.state.materials[0].attenuationRange);
  EXPECT_EQ(p.state.materials[0].maximumAlpha, 230);
}

TEST(ObjParse, BadLibrariesGiveThePlainMaterialOrSkipTheirBadLines) {
  // One group comes before the mtllib and one after it. The final usemtl red names no material in
  // any of these libraries, so every case also warns about it.
  const char *obj = "v 0 0 0\ng before\nf 1 1 1\nmtllib a.mtl\ng after\nf 1 1 1\nusemtl red\n";
  struct Case {
    std::string library;
    const char *warning;
    bool plain;  // else the library's "default"
  } cases[] = {
      {"newmtl other\n", "[/d/a.obj] line 4: material library [/d/a.mtl] has no material \"default\"", true},
      {"", "has no material \"default\": the plain material is used", true},
      {"newmtl default\nNi 1.5\nbogus 1\nNi 2\n", "[/d/a.mtl] line 2: keyword \"Ni\" is not read", false},
      {"newmtl default\nKd 1e99 0 0\n", "[/d/a.mtl] line 2: a number is out of range; the line is skipped", false},
      {"newmtl default\n" + std::string(70000, 'x') + "\n", "could not be read whole: the plain material is used", true},
  };
  for (const Case &c : cases) {
    // The last case's 70000-byte line is longer than the line limit, so that library is not read
    // whole and the plain material is used.
    Parse p(obj, {{"/d/a.mtl", c.library}});
    EXPECT_TRUE(p.ok);
    EXPECT_NE(p.log.All().find(c.warning), std::string::npos) << p.log.All();
    EXPECT_NE(p.log.All().find("unknown material \"red\""), std::string::npos) << p.log.All();
    ASSERT_EQ(p.state.groups.size(), 2u) << c.warning;
    // The group before the mtllib has no material. The group after takes the library's default, or
    // the plain material (white diffuse, no map) when the library lacks default or could not be
    // read whole.
    EXPECT_EQ(p.state.MaterialOf(p.state.groups[0]), nullptr);
    const ObjMaterial *after = p.state.MaterialOf(p.state.groups[1]);
    ASSERT_NE(after, nullptr);
    if (c.plain) {
      EXPECT_EQ(p.state.groups[1].material, kObjPlainMaterial);
      EXPECT_EQ(after->diffuse, (std::array<float, 3>{1, 1, 1}));
      EXPECT_TRUE(after->diffuseMap.empty());
    } else {
      EXPECT_EQ(after->name, "default");
    }
  }
}

TEST(ObjParse, EachGroupOfAnOrdinaryFileTakesItsOwnMaterialVerticesAndFaces) {
  const std::string library = "newmtl default\nnewmtl A\nnewmtl B\n";
  Parse p("mtllib m.mtl\n"
          "g empty\n"
          "g a\nusemtl A\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\n"
          "f 1/1/1 2/2/1 3/3/1\n"
          "g b\nusemtl B\nv 5 0 0\nv 6 0 0\nv 5 1 0\nv 7 7 7\nvt 0.5 0.5\nvn 0 1 0\n"
          "f 4/4/2 5/4/2 6/4/2\n",
          {{"/d/m.mtl", library}});
  ASSERT_TRUE(p.ok) << p.log.All();
  // "g empty" has no faces but is still a group, and building it fails with the reason "has no
  // faces".
  ASSERT_EQ(p.state.groups.size(), 3u);
  std::string why;
  ObjGroupMesh mesh;
  EXPECT_FALSE(BuildObjGroup(p.state, p.state.groups[0], mesh, why));
  EXPECT_EQ(why, "has no faces");
  EXPECT_EQ(p.state.materials[static_cast<size_t>(p.state.groups[1].material)].name, "A");
  EXPECT_EQ(p.state.materials[static_cast<size_t>(p.state.groups[2].material)].name, "B");

  const ObjGroupMesh a = p.Build(1);
  // Each vertex is eight floats: two for texture, three for the normal, then three for the
  // position.
  EXPECT_EQ(a.format, kObjT2FN3FV3F);
  EXPECT_EQ(a.vertexCount, 3u);
  EXPECT_EQ(a.indices, (std::vector<uint32_t>{0, 1, 2}));
  // Vertex 2: texture coordinate 1 0, normal 0 0 1, position 1 0 0.
  EXPECT_EQ(std::vector<float>(a.vertices.begin() + 8, a.vertices.begin() + 16),
            (std::vector<float>{1, 0, 0, 0, 1, 1, 0, 0}));
  const ObjGroupMesh b = p.Build(2);
  EXPECT_EQ(b.vertexCount, 4u);
  EXPECT_EQ(b.indices, (std::vector<uint32_t>{0, 1, 2}));
  // Group b's own block holds positions 4 to 7, so its vertex 0 is position 4, (5,0,0), with
  // texture coordinate 0.5 0.5 and normal 0 1 0.
  EXPECT_EQ(std::vector<float>(b.vertices.begin(), b.vertices.begin() + 8),
            (std::vector<float>{0.5f, 0.5f, 0, 1, 0, 5, 0, 0}));
  // A position that no corner names has no texture coordinate or normal.
  EXPECT_EQ(std::vector<float>(b.vertices.begin() + 24, b.vertices.end()), (std::vector<float>{0, 0, 0, 0, 0, 7, 7, 7}));
}

TEST(ObjParse, VertexBlocksBeforeAllGroupsServeEveryGroup) {
  Parse p("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvn 0 0 1\n"
          "g a\nf 1/1/1 2/1/1 3/1/1\ng b\nf 2/1/1 4/1/1 3/1/1\n");
  ASSERT_TRUE(p.ok) << p.log.All();
  // Both groups use the single block of four positions before any g, so each mesh holds all four
  // vertices. Group b's indices are its file numbers minus one: 2 4 3 becomes 1 3 2.
  for (size_t g = 0; g < 2; ++g)
    EXPECT_EQ(p.Build(g).vertexCount, 4u);
  EXPECT_EQ(p.Build(1).indices, (std::vector<uint32_t>{1, 3, 2}));
}

TEST(ObjParse, FacesOutsideTheirGroupsBlockTakeTheVerticesTheyName) {
  // The block started inside the group holds vertex 2 only; the face also
  // names vertex 1, before it. The mesh then holds the named vertices in
  // file order, not the block.
  Parse p("v 0 0 0\nv 9 9 9\ng a\nv 1 1 1\nv 2 2 2\nf 1 3 -1\n");
  ASSERT_TRUE(p.ok) << p.log.All();
  const ObjGroupMesh mesh = p.Build(0);
  EXPECT_EQ(mesh.vertexCount, 3u);
  EXPECT_EQ(mesh.vertices, (std::vector<float>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2}));
  // A light group is still a light only with whole quads.
  Parse light("v 0 0 0\nv 1 1 1\nv 2 2 2\nv 3 3 3\ng TWY_STOP\nf 1 2 3\n");
  ObjGroupMesh none;
  std::string why;
  EXPECT_FALSE(BuildObjGroup(light.state, light.state.groups[0], none, why));
  EXPECT_NE(why.find("light group"), std::string::npos) << why;
}

TEST(ObjLights, GroupNamesGiveLightCodesNumbersAndLetters) {
  struct Case {
    const char *name;
    int code;
    uint32_t first;
    uint32_t second;
    uint8_t letter;
  } cases[] = {
      {"TWY_STOP", 50, 0, 0, 0},          {"TWY12_STOP", 50, 12, 0, 0},
      {"TWY", 52, 0, 0, 0},               {"RWY27_PAPI3_B", 66, 27, 3, 2},
      {"RWY09_THRESHOLD_A", 53, 9, 0, 1}, {"RWY09_LIRL_D", 55, 9, 0, 4},
      {"RWY_REIL", 54, 0, 0, 0},          {"TWY_STOP_1", 0, 0, 0, 0},
      {"Roof", 0, 0, 0, 0},               {"", 0, 0, 0, 0},
      // Only two numbers are kept, and they saturate.
      {"RWY1_PAPI2_3", 66, 1, 2, 0},      {"RWY99999999999_PAPI1_C", 66, 4294967295u, 1, 3},
  };
  for (const Case &c : cases) {
    // B is letter 2 (A is 1, D is 4). A trailing part that is neither a letter nor a known word,
    // as in TWY_STOP_1, matches nothing, and in RWY1_PAPI2_3 the third number is dropped.
    const ObjLightMatch match = MatchObjLight(c.name);
    EXPECT_EQ(match.code, c.code) << c.name;
    // A failed match has code 0, and its other fields are not compared.
    if (c.code == 0)
      continue;
    EXPECT_EQ(match.numbers[0], c.first) << c.name;
    EXPECT_EQ(match.numbers[1], c.second) << c.name;
    EXPECT_EQ(match.letter, c.letter) << c.name;
  }
}

TEST(ObjLights, EachQuadOfALightGroupBecomesAPointAtItsCentre) {
  // Two whole lights and a stray position and face: two lights.
  Parse p("v 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\n"
          "v 10 0 0\nv 12 0 0\nv 12 2 0\nv 10 2 0\nv 50 50 50\n"
          "g TWY_EDGE\nf 1 2 3\nf 3 4 1\nf 5 6 7\nf 7 8 5\nf 9 9 9\n");
  ASSERT_TRUE(p.ok) << p.log.All();
  // The two quads, two triangles each, have centres (1,1,0) and (11,1,0). The face on position 9
  // alone forms no quad and gives no light. lightCentre is the mean of the two centres, (6,1,0).
  const ObjGroupMesh mesh = p.Build(0);
  EXPECT_EQ(mesh.light.code, 51);
  EXPECT_EQ(mesh.format, kObjV3F);
  EXPECT_EQ(mesh.mode, 0u);
  EXPECT_EQ(mesh.vertexCount, 2u);
  EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1}));
  ASSERT_EQ(mesh.vertices.size(), 6u);
  EXPECT_EQ(mesh.vertices, (std::vector<float>{1, 1, 0, 11, 1, 0}));
  EXPECT_EQ(mesh.lightCentre, (std::array<double, 3>{6, 1, 0}));
}
