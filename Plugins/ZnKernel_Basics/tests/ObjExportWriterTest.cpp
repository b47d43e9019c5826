// The export's texts and files, checked by reading them back.
#include "internal/ObjExportWriter.h"
#include "internal/ObjGroupBuilder.h"
#include "internal/ObjParser.h"

#include "kit/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace znx;

namespace {

// Drops info messages and keeps warnings for the failure text.
struct SilentLog : ObjLog {
  std::string warnings;
  void Info(const std::string &) override {}
  void Warning(const std::string &text) override { warnings += text + "\n"; }
};

// A 4 x 4 identity with translation in elements 12 to 14, as the matrices below use.
constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Transforms the corners of a unit square about the origin, in the order the writer gives them
// texture coordinates 1 to 4.
std::array<std::array<double, 3>, 4> Quad(const double matrix[16]) {
  std::array<std::array<double, 3>, 4> corners;
  const double xy[4][2] = {{-0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}};
  for (int i = 0; i < 4; ++i)
    corners[i] = ObjExportWriter::Transform(matrix, xy[i][0], xy[i][1], 0.0);
  return corners;
}

} // namespace

TEST(ObjExportWriter, WithoutExportedNodesWritesTheHeadersOnly) {
  ObjExportWriter writer("scene.mtl");
  // Even with no quads, the library line, the four shared texture coordinates and a default
  // material are written.
  EXPECT_EQ(writer.GetObjText(), "mtllib scene.mtl\n\nvt 0.0 0.0\nvt 0.0 1.0\nvt 1.0 1.0\nvt 1.0 0.0\n\n");
  EXPECT_EQ(writer.GetMtlText(),
            "newmtl default\n\tNs 32\n\td 1\n\tillum 2\n\tKd 0.4 0.4 0.4\n\tKs 0.7 0.7 0.7\n\tKa 0.3 0.3 0.3\n\n");
}

TEST(ObjExportWriter, WritesMaterialsAndQuadsInTreeOrder) {
  ObjExportWriter writer("s.mtl");
  writer.AddMaterial("a", {1.0f, 0.5f, 0.0f}, "img/a.png");
  writer.AddQuad("a", Quad(kIdentity));
  writer.AddMaterial("plain", {0, 0, 0}, "");
  // x is doubled and moved by 10, so the corner at -0.5 lands at 9.
  const double wide[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
  writer.AddMaterial("b", {0, 0, 1}, "b.png");
  writer.AddQuad("b", Quad(wide));
  const std::string &obj = writer.GetObjText();
  // z is written negated, so 0 gives -0.000000. Each quad becomes two triangles that share corners
  // 1 and 3, with texture index i on corner i.
  EXPECT_NE(obj.find("v -0.500000 -0.500000 -0.000000\nv -0.500000 0.500000 -0.000000\n"
                     "v 0.500000 0.500000 -0.000000\nv 0.500000 -0.500000 -0.000000\n\n"
                     "usemtl a\n\no a\ng a\n\ns off\n\nf 1/1 2/2 3/3\nf 3/3 4/4 1/1\n\n"),
            std::string::npos)
      << obj;
  EXPECT_NE(obj.find("v 9.000000 -0.500000 -0.000000\n"), std::string::npos);
  // Vertex indices run on across quads, so the second quad uses 5 to 8, while texture indices stay
  // 1 to 4.
  EXPECT_NE(obj.find("f 5/1 6/2 7/3\nf 7/3 8/4 5/1\n"), std::string::npos);
  // A material with a texture gets Ns 6, its colour as Kd, Ks and Ka, and then map_Kd. "plain" has
  // no quad and still follows in the order added.
  EXPECT_NE(writer.GetMtlText().find("newmtl a\n\tNs 6\n\td 1\n\tillum 2\n\tKd 1.000000 0.500000 0.000000\n"
                                     "\tKs 1.000000 0.500000 0.000000\n\tKa 1.000000 0.500000 0.000000\n"
                                     "\tmap_Kd img/a.png\n\nnewmtl plain\n"),
            std::string::npos)
      << writer.GetMtlText();
}

TEST(ObjExportWriter, LibraryPathBesideTheObjFile) {
  // Only an .obj extension, in either case, is replaced. Any other name, ".mtl" included, gets
  // .mtl appended.
  const std::pair<const char *, const char *> cases[] = {
      {"/d/x.obj", "/d/x.mtl"}, {"/d/x.OBJ", "/d/x.mtl"}, {"/d/x.mtl", "/d/x.mtl.mtl"},
      {"/d/x", "/d/x.mtl"},     {"ab", "ab.mtl"},         {".obj", ".mtl"},
  };
  for (const auto &[obj, mtl] : cases)
    EXPECT_EQ(ObjExportWriter::LibraryPathOf(obj), mtl) << obj;
}

TEST(ObjExportWriter, WrittenFilesReadBackAsTheirGroups) {
  zntest::TempDir dir;
  ObjExportWriter writer("s.mtl");
  const double moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
  writer.AddMaterial("one", {1, 1, 1}, "");
  writer.AddQuad("one", Quad(kIdentity));
  writer.AddMaterial("two", {1, 1, 1}, "");
  writer.AddQuad("two", Quad(moved));
  const std::string objPath = dir.file("s.obj").string();
  std::string why;
  ASSERT_TRUE(ObjExportWriter::WriteFiles(objPath, writer.GetObjText(), ObjExportWriter::LibraryPathOf(objPath),
                                          writer.GetMtlText(), why))
      << why;

  ObjParseState state;
  SilentLog log;
  // The parser opens the library through this callback. A file that fails to open gives null.
  ObjParser parser(state, log, [](const std::string &path) -> std::unique_ptr<ObjByteSource> {
    auto file = std::make_unique<ObjFileSource>(path);
    return file->IsOpen() ? std::move(file) : nullptr;
  });
  ObjFileSource source(objPath);
  ASSERT_TRUE(parser.ParseObj(source, objPath, ObjParser::DirectoryOf(objPath))) << log.warnings;
  ASSERT_EQ(state.groups.size(), 2u);
  for (size_t g = 0; g < 2; ++g) {
    ObjGroupMesh mesh;
    ASSERT_TRUE(BuildObjGroup(state, state.groups[g], mesh, why)) << why;
    EXPECT_EQ(state.materials[static_cast<size_t>(state.groups[g].material)].name, g == 0 ? "one" : "two");
    EXPECT_EQ(mesh.format, kObjT2FV3F);
    EXPECT_EQ(mesh.vertexCount, 4u);
    // The faces' 1-based indices 1 2 3 and 3 4 1 become 0 1 2 and 2 3 0.
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    // Corner 3 at (0.5, 0.5) moved, z negated, with texture coordinate 1 1.
    const float dx = g == 0 ? 0.0f : 3.0f;
    const float dy = g == 0 ? 0.0f : 4.0f;
    const float z = g == 0 ? -0.0f : -5.0f;
    // Each vertex is five floats, so elements 10 to 15 form the third vertex: texture 1 1, then
    // the position.
    EXPECT_EQ(std::vector<float>(mesh.vertices.begin() + 10, mesh.vertices.begin() + 15),
              (std::vector<float>{1, 1, 0.5f + dx, 0.5f + dy, z}));
  }
}

TEST(ObjExportWriter, AFailedWriteLeavesEarlierFilesWhole) {
  zntest::TempDir dir;
  // Earlier files with known contents, so any overwrite would show.
  const std::string objPath = dir.write("s.obj", "old obj\n").string();
  const std::string mtlPath = dir.write("s.mtl", "old mtl\n").string();
  std::string why;
  // The library's path is a folder: it cannot be replaced by a file.
  std::filesystem::remove(mtlPath);
  std::filesystem::create_directory(mtlPath);
  EXPECT_FALSE(ObjExportWriter::WriteFiles(objPath, "new obj\n", mtlPath, "new mtl\n", why));
  // The message names the failing path in square brackets.
  EXPECT_NE(why.find("[" + mtlPath + "]"), std::string::npos) << why;
  // The obj file keeps its old text, because the failed library write leaves both files as they
  // were.
  EXPECT_EQ(zntest::readFile(objPath), "old obj\n");
  // A folder that does not exist.
  EXPECT_FALSE(ObjExportWriter::WriteFiles(dir.dir() + "none/s.obj", "x", dir.dir() + "none/s.mtl", "y", why));
  // No temporary file is left behind.
  size_t files = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.path()))
    ++files;
  // Only s.obj and the folder s.mtl remain.
  EXPECT_EQ(files, 2u);
}
