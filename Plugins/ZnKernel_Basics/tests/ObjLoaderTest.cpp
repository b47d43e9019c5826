// The OBJ loader through the class repository: loads into the node tree,
// exports cells of a tree, and reads its own export back.
#include "BasicsKit.h"

#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "CEBStringStream.h"
#include "CEBSurface.h"
#include "ZnKernel.h"
#include "ZnMesh.h"
#include "ZnSurface.h"
#include "ZnSceneLoader.h"
#include "ZnSceneMgr.h"
#include "kit/NodeKit.h"
#include "kit/TempDir.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

using basics::Made;

// Registers a factory of test node, shader, scene and image classes, then drives the OBJ scene
// loader against files written into a temporary directory, checking the node tree, geometries,
// index arrays and log messages each load gives. The ObjLoader fixture registers the factory once
// per process and makes a fresh root node for each test. On teardown it releases every geometry
// that appeared during the test. ObjExport adds cells: each is a TestCell whose shader channel
// holds a TestCellShader, whose image channel holds a TestPicture with a created surface. Its
// saves write an .obj and .mtl pair, which later tests read back through the same loader.
constexpr uint32_t kCellId = 2053;
constexpr uint32_t kCellShaderId = 2050;
constexpr uint32_t kPictureId = 0x7E40;
constexpr uint32_t kPlainNodeId = 0x7E41;
constexpr uint32_t kSceneId = 0x7E42;
constexpr uint32_t kPlainShaderId = 0x7E43;

// Stand-ins for the application's cell node and cell shader, and an image
// whose picture the tests set.
class TestCell : public zntest::TestNode {
public:
  uint32_t GetClassId() override { return kCellId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override { return ZnNode::OnRead(parser, flags); }
};

// A node that moves and colours as the kit's test node does.
class TestPlainNode : public zntest::TestNode {
public:
  uint32_t GetClassId() override { return kPlainNodeId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override { return ZnNode::OnRead(parser, flags); }
};

class TestObjScene : public ZnSceneNode {
public:
  uint32_t GetClassId() override { return kSceneId; }
  void Draw(ZnCameraNode *, uint32_t) override {}
  void Update(float, uint32_t) override {}
};

class TestPlainShader : public ZnShader {
public:
  uint32_t GetClassId() override { return kPlainShaderId; }
  void Draw(ZnGeometry *, uint32_t) override {}
  void Refresh() override {}
};

class TestCellShader : public ZnShader {
public:
  uint32_t GetClassId() override { return kCellShaderId; }
  void Draw(ZnGeometry *, uint32_t) override {}
  void Refresh() override {}
};

class TestPicture : public ZnImage {
public:
  uint32_t GetClassId() override { return kPictureId; }
  using ZnImage::SetSurface;
};

const char kCellRecord[] = R"(Record {
  ZnxStaticInterpolator {
    Name { "Shader" }
    LogicalId { 1798 }
    Input { "ZnShader", 1 }
    Output { "ZnShader", 1 }
    Data { * }
    KeyframeList {
    }
  }
}
)";

const char kCellShaderRecord[] = R"(Record {
  ZnxStaticInterpolator {
    Name { "Image" }
    LogicalId { 1805 }
    Input { "ZnImage", 1 }
    Output { "ZnImage", 1 }
    Data { * }
    KeyframeList {
    }
  }
}
)";

class CellFactory : public CEBFactory {
public:
  // Only the six ids above produce an object, and AddRef is called once before it is returned, so
  // the caller owns a reference to release; any other id returns nullptr before anything is
  // allocated.
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    CEBFactoryObject *object = nullptr;
    switch (classId) {
    case kCellId: object = new TestCell; break;
    case kCellShaderId: object = new TestCellShader; break;
    case kPictureId: object = new TestPicture; break;
    case kPlainNodeId: object = new TestPlainNode; break;
    case kSceneId: object = new TestObjScene; break;
    case kPlainShaderId: object = new TestPlainShader; break;
    default: return nullptr;
    }
    object->AddRef();
    return object;
  }
  bool RegisterEntries() override {
    // Each entry is streamed its ancestor class ids in order, ending with its own id, and only
    // then registered; the node entries share the chain 100, 102, 103 and the shader entries 100,
    // 102, 109.
    auto add = [&](CEBRepositoryEntry *entry, std::initializer_list<uint32_t> ancestors) {
      for (uint32_t id : ancestors)
        *entry << id;
      ebRegisterEntry(this, entry);
    };
    // Only the cell and cell-shader entries carry a stream. Their records declare a static
    // interpolator named Shader with logical id 1798 and one named Image with id 1805, which are
    // the ids AddCell sets and Output reads.
    add(new ZnNodeEntry(kCellId, "ZnTestCell", "Test cell", "", &m_CellStream, 0), {100, 102, 103, kCellId});
    add(new ZnShaderEntry(kCellShaderId, "ZnTestCellShader", "Test cell shader", "", &m_ShaderStream),
        {100, 102, 109, kCellShaderId});
    add(new ZnImageEntry(kPictureId, "ZnTestPicture", "Test picture", ""), {100, 102, 119, kPictureId});
    add(new ZnNodeEntry(kPlainNodeId, "ZnTestPlainNode", "Test plain node", "", nullptr, 0),
        {100, 102, 103, kPlainNodeId});
    add(new ZnNodeEntry(kSceneId, "ZnTestObjScene", "Test OBJ scene", "", nullptr, 0), {100, 102, 103, 116, kSceneId});
    add(new ZnShaderEntry(kPlainShaderId, "ZnTestPlainShader", "Test plain shader", "", nullptr),
        {100, 102, 109, kPlainShaderId});
    return true;
  }

private:
  // The entries are given the addresses of these two members, not copies of the record text.
  CEBStringStream m_CellStream{kCellRecord};
  CEBStringStream m_ShaderStream{kCellShaderRecord};
};

ZnSceneLoader *Loader() {
  // The loader is looked up by 1834 and 2; the export test passes 1834 again as the format
  // argument of the scene manager's Save.
  auto *loader = ZnContext::GetSceneMgr()->GetLoader(1834, 2);
  return loader;
}

// A channel's object at frame 0.
template <class T> T *Output(ZnUnknown &object, uint32_t logicalId) {
  // OnUpdate at time 0 runs first so the channel holds its frame-0 output. The output data is read
  // as a slot holding a CEBFactoryObject pointer and then downcast. A missing channel, an empty
  // output, or an object of another type all give nullptr.
  object.OnUpdate(0.0f, 0);
  ZnInterpolator *channel = basics::Channel(object, logicalId);
  if (!channel || !channel->GetOutputData())
    return nullptr;
  return dynamic_cast<T *>(*static_cast<CEBFactoryObject **>(channel->GetOutputData()));
}

// Follows GetFirstChild and then GetNext, so only direct children are returned, in sibling order.
std::vector<ZnNode *> Children(ZnNode &node) {
  std::vector<ZnNode *> out;
  for (ZnNode *child = node.GetFirstChild(); child; child = child->GetNext())
    out.push_back(child);
  return out;
}

class ObjLoader : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Both suites run SetUpTestSuite because ObjExport derives from ObjLoader; the static flag
    // stops the second run from registering every entry again.
    static bool registered = false;
    if (registered)
      return;
    registered = true;
    auto *factory = new CellFactory;
    factory->AddRef();
    factory->RegisterEntries();
    factory->Release();
  }

  void SetUp() override {
    m_Root = zntest::newKitObject<zntest::TestNode>(kPlainNodeId, "root");
    ASSERT_NE(m_Root, nullptr);
    // Cells keep the colour that their ancestors set.
    m_Root->hasColor = true;
    // Stops the test early if no OBJ loader is registered with the scene manager.
    ASSERT_NE(Loader(), nullptr);
    // Every geometry that exists before the test is recorded, so TearDown can tell which ones the
    // test's loads made.
    for (ZnGeometry *geometry : *ZnGeometry::GetArray())
      m_GeometriesBefore.insert(geometry);
  }
  void TearDown() override {
    m_Root->Release();
    // The scene would hold what a load made until it closes: the test lets
    // go of it, so that a later load finds its names free.
    std::vector<ZnGeometry *> made;
    // The new geometries are gathered first and released in a second loop, so the global array is
    // not walked while releases may change it.
    for (ZnGeometry *geometry : *ZnGeometry::GetArray())
      if (geometry && !m_GeometriesBefore.contains(geometry))
        made.push_back(geometry);
    for (ZnGeometry *geometry : made)
      geometry->Release();
  }
  std::set<ZnGeometry *> m_GeometriesBefore;

  // Loads the text as an OBJ file under the root node.
  bool Load(const std::string &obj, const std::map<std::string, std::string> &files = {}) {
    // Side files such as material libraries are written before the OBJ, so its mtllib lines find
    // them beside it. Every call reuses the name a.obj in the same directory.
    for (const auto &[name, text] : files)
      m_Dir.write(name, text);
    m_Path = m_Dir.write("a.obj", obj).string();
    return Loader()->Load(CEBString(m_Path.c_str()), m_Root);
  }

  // The geometry of the shader node that the group became.
  static ZnGeometry *GeometryOf(ZnNode *shaderNode) { return Output<ZnGeometry>(*shaderNode, 1807); }

  zntest::TempDir m_Dir;
  zntest::TestNode *m_Root = nullptr;
  std::string m_Path;
  zntest::LogCapture m_Log;
};

TEST_F(ObjLoader, AQuadFaceBecomesTwoTrianglesOfAMeshGeometry) {
  // Four positions and one four-corner face in group quad: the face is fanned from its first
  // corner into (0,1,2) and (0,2,3), giving six indices over four vertices.
  ASSERT_TRUE(Load("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\ng quad\nf 1 2 3 4\n"));
  // A successful load is bracketed by a start message naming the full path and a tab-indented done
  // message.
  EXPECT_TRUE(m_Log.hasMessage("Loading object " + m_Path + " ...", EB_LOG_INFO)) << m_Log.all();
  EXPECT_TRUE(m_Log.hasMessage("\t done.", EB_LOG_INFO));
  const auto children = Children(*m_Root);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0]->GetClassId(), 1803u);
  ZnGeometry *geometry = GeometryOf(children[0]);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->GetClassId(), 1817u);
  EXPECT_EQ(geometry->GetName(), "quad");
  ASSERT_NE(geometry->GetMesh(), nullptr);
  EXPECT_EQ(geometry->GetMesh()->GetFormat().GetFormatId(), 10785u);
  EXPECT_EQ(geometry->GetMesh()->GetVertexCount(), 4u);
  ZnSurface *surface = geometry->GetSurface();
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->GetIndexCount(), 6u);
  const auto *indices = static_cast<const uint32_t *>(surface->GetData());
  EXPECT_EQ(std::vector<uint32_t>(indices, indices + 6), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(surface->GetFormat().GetMode(), 4u);
  // Without a material the group gets no shader.
  EXPECT_EQ(Output<ZnShader>(*children[0], 1798), nullptr);
}

TEST_F(ObjLoader, FilesThatCannotBeOpenedCreateNothing) {
  const std::string fifo = m_Dir.file("fifo.obj").string();
  // Opening a FIFO for reading blocks until a writer appears, so this case hangs the test unless
  // the loader refuses files that are not regular.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The node count is compared after all four cases, so a failed open must not leave nodes behind.
  // The parent is null for every case.
  const int nodes = ZnNode::GetArray()->GetSize();
  const std::pair<std::string, const char *> cases[] = {{m_Dir.file("missing.obj").string(), "No such file or directory"},
                                                       {fifo, "not a regular file"},
                                                       {m_Dir.dir(), "not a regular file"},
                                                       {"/dev/zero", "not a regular file"}};
  // Each path must fail with its own reason in one error message, and no done message may follow.
  for (const auto &[path, why] : cases) {
    m_Log.clear();
    EXPECT_FALSE(Loader()->Load(CEBString(path.c_str()), nullptr)) << path;
    EXPECT_TRUE(m_Log.contains("[" + path + "] cannot be opened as a file: " + why, EB_LOG_ERROR)) << m_Log.all();
    EXPECT_FALSE(m_Log.hasMessage("\t done.", EB_LOG_INFO));
  }
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), nodes);
}

TEST_F(ObjLoader, BadFilesAreLoggedAndLoadWhatTheyHold) {
  // Each case gives the text, a piece of its one expected warning (null for none), and how many
  // children the root must end with.
  struct Case {
    std::string text;
    const char *warning;
    size_t groups;
  } cases[] = {
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\ng a\nf 1 2 3\n#x a comment\ng b\nf 1 2 3\n", nullptr, 2},
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "line 1: keyword", 0},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\ng a\nf 1 2", "line 5: a face corner has no position", 0},
      {"", nullptr, 0},
      {"v 0 0 0\ng huge\nf 1 1 99999999999999\n", "line 3: a face corner names no position read so far", 0},
      {"v 0 0 0\ng a\nf 1 1 1\n" + std::string(10 << 20, 'v') + "\ng b\nf 1 1 1\n", "line longer than 65536 bytes", 1},
      {"mtllib fifo.mtl\n", "material library", 0},
  };
  // The FIFO serves the last case, whose mtllib names it. Refusing it gives a single warning
  // instead of a blocked load.
  const std::string fifo = m_Dir.file("fifo.mtl").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const Case &c : cases) {
    m_Log.clear();
    m_Root->ClearChildren();
    // Load returns true in every case, even when no group is built, because bad content is logged
    // rather than failed. In the ten-mebibyte case only one group becomes a child, though two are
    // written.
    EXPECT_TRUE(Load(c.text));
    EXPECT_TRUE(m_Log.hasMessage("\t done.", EB_LOG_INFO));
    if (c.warning) {
      EXPECT_EQ(m_Log.count(EB_LOG_WARNING, c.warning), 1) << c.warning << "\n" << m_Log.all();
    } else {
      EXPECT_EQ(m_Log.count(EB_LOG_WARNING), 0) << m_Log.all();
    }
    EXPECT_EQ(Children(*m_Root).size(), c.groups) << m_Log.all();
  }
}

TEST_F(ObjLoader, AFileOfACommonProgramLoadsWholeWithItsWarningsOnce) {
  const std::string dir = "data/obj/";
  // The shared sample files are copied in; the shader named Material is made before loading so
  // that the library's material of that name resolves to it.
  for (const char *name : {"objects.obj", "objects.mtl"})
    m_Dir.write(name, zntest::readFile(dir + name));
  ZnShader *material = zntest::newKitObject<ZnShader>(kPlainShaderId, "Material");
  ASSERT_NE(material, nullptr);
  m_Path = m_Dir.file("objects.obj").string();
  ASSERT_TRUE(Loader()->Load(CEBString(m_Path.c_str()), m_Root));
  const auto children = Children(*m_Root);
  ASSERT_EQ(children.size(), 2u) << m_Log.all();
  const std::pair<const char *, uint32_t> groups[] = {{"Cube", 12}, {"Fan", 9}};
  for (size_t g = 0; g < 2; ++g) {
    ZnGeometry *geometry = GeometryOf(children[g]);
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->GetName(), groups[g].first);
    EXPECT_EQ(geometry->GetSurface()->GetIndexCount(), groups[g].second);
    // The library's material, through the live shader of its name.
    EXPECT_EQ(Output<ZnShader>(*children[g], 1798), material);
  }
  const std::string library = m_Dir.file("objects.mtl").string();
  // Exactly three warnings, each logged once: the missing "default" material, the unread MTL
  // keyword Ni, and the unread OBJ keyword l.
  EXPECT_EQ(m_Log.count(EB_LOG_WARNING), 3) << m_Log.all();
  EXPECT_TRUE(m_Log.contains("[" + m_Path + "] line 3: material library [" + library + "] has no material \"default\"",
                             EB_LOG_WARNING));
  EXPECT_TRUE(m_Log.contains("[" + library + "] line 10: keyword \"Ni\" is not read", EB_LOG_WARNING));
  EXPECT_TRUE(m_Log.contains("[" + m_Path + "] line 36: keyword \"l\" is not read", EB_LOG_WARNING));

  // Another file's faces outside any "g" are its own, though both are "default".
  zntest::TestNode *other = zntest::newKitObject<zntest::TestNode>(kPlainNodeId, "other");
  // Both files put their faces outside any g, so both fall in a group named default. The two loads
  // must still give separate geometries, and the second fans its quad into six indices.
  const std::string one = m_Dir.write("one.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n").string();
  const std::string two = m_Dir.write("two.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3 4\n").string();
  ASSERT_TRUE(Loader()->Load(CEBString(one.c_str()), other));
  ASSERT_TRUE(Loader()->Load(CEBString(two.c_str()), other));
  const auto loaded = Children(*other);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_NE(GeometryOf(loaded[0]), GeometryOf(loaded[1]));
  EXPECT_EQ(GeometryOf(loaded[1])->GetSurface()->GetIndexCount(), 6u);
  other->Release();
  material->Release();
}

TEST_F(ObjLoader, WithoutAParentTheGroupsGoUnderANewTransformNodeOfTheScene) {
  ZnSceneNode *scene = zntest::newKitObject<ZnSceneNode>(kSceneId, "scene");
  ASSERT_NE(scene, nullptr);
  // With a null parent the loader appends a transform node to the context's scene node. The scene
  // is cleared from the context before release so later tests do not see it.
  ZnContext::SetSceneNode(scene);
  m_Path = m_Dir.write("a.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\ng a\nf 1 2 3\n").string();
  ASSERT_TRUE(Loader()->Load(CEBString(m_Path.c_str()), nullptr));
  ZnNode *transform = scene->GetLastChild();
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(transform->GetClassId(), 1795u);
  std::array<double, 3> values{};
  // At time 0, channels 1792 and 1793 must evaluate to all zeros and 1794 to all ones, each read
  // as three doubles.
  for (const auto &[id, expected] : {std::pair{1792u, 0.0}, std::pair{1793u, 0.0}, std::pair{1794u, 1.0}}) {
    ZnInterpolator *channel = basics::Channel(*transform, id);
    ASSERT_NE(channel, nullptr) << id;
    channel->EvaluateOutput(0.0f, values.data());
    EXPECT_EQ(values, (std::array<double, 3>{expected, expected, expected})) << id;
  }
  EXPECT_EQ(Children(*transform).size(), 1u);
  ZnContext::SetSceneNode(nullptr);
  scene->Release();
}

TEST_F(ObjLoader, GroupsTakeTheLiveShaderOfTheirMaterialAndLightsOnlyShaders) {
  ZnShader *red = zntest::newKitObject<ZnShader>(kPlainShaderId, "red");
  ASSERT_NE(red, nullptr);
  const std::string quads = "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\n";
  // The library defines default and red. Group roof uses red, while group RWY09_LIRL_A takes no
  // usemtl and gets its shader from its light-name class instead.
  ASSERT_TRUE(Load("mtllib m.mtl\n" + quads + "g roof\nusemtl red\nf 1 2 3\ng RWY09_LIRL_A\nf 1 2 3\nf 3 4 1\n",
                   {{"m.mtl", "newmtl default\nnewmtl red\nKd 1 0 0\nAttRange 1 2\n"}}));
  const auto children = Children(*m_Root);
  ASSERT_EQ(children.size(), 2u) << m_Log.all();
  EXPECT_EQ(Output<ZnShader>(*children[0], 1798), red);
  // The light class of that name is a mask node: it is not put in the slot.
  EXPECT_EQ(Output<ZnShader>(*children[1], 1798), nullptr);
  EXPECT_TRUE(m_Log.contains("[RWY09_LIRL_A] light class [ZnxMaskNode] is no shader", EB_LOG_WARNING)) << m_Log.all();
  ZnGeometry *light = GeometryOf(children[1]);
  ASSERT_NE(light, nullptr);
  // The light group's two triangles form one quad and become a single vertex drawn with mode 0.
  EXPECT_EQ(light->GetMesh()->GetVertexCount(), 1u);
  EXPECT_EQ(light->GetSurface()->GetFormat().GetMode(), 0u);
  red->Release();
}

class ObjExport : public ObjLoader {
protected:
  // A cell showing a width x height picture of the file, moved by (x, y).
  TestCell *AddCell(ZnNode *parent, const char *name, int width, int height, double x, double y) {
    // The picture's Path channel (1804) is read from a record that names img/<name>.png under the
    // temp directory; the export writes that relative path as the material's map_Kd.
    auto *cell = zntest::newKitObject<TestCell>(kCellId, name);
    auto *shader = zntest::newKitObject<TestCellShader>(kCellShaderId, name);
    const std::string picturePath = m_Dir.dir() + "img/" + name + ".png";
    const std::string text = std::string("Record {\n  ZnxStaticInterpolator {\n    Name { \"Path\" }\n"
                                         "    LogicalId { 1804 }\n    Input { \"PATHNAME\", 1 }\n"
                                         "    Output { \"PATHNAME\", 1 }\n    Data { \"") +
                             picturePath + "\" }\n    KeyframeList {\n    }\n  }\n}\n";
    auto *picture = basics::ReadInstance<TestPicture>(kPictureId, text);
    EXPECT_TRUE(cell && shader && picture);
    picture->OnUpdate(0.0f, 0);
    // m_Surfaces owns each surface, so it lasts until the fixture is destroyed, after TearDown has
    // released the picture.
    auto surface = std::make_unique<CEBSurface>();
    const unsigned char rgb[] = {0, 1, 2};
    // The surface size is what the export scales the quad by: a 128 by 128 picture gives a unit
    // square, and a 256-wide picture gives one twice as wide.
    EXPECT_NE(surface->Create(CEBFormat(1, rgb), width, height), nullptr);
    picture->SetSurface(surface.get());
    m_Surfaces.push_back(std::move(surface));
    ZnImage *image = picture;
    // Channels are set through the address of a base-class pointer, ZnImage or ZnShader, matching
    // the types the Image and Shader records declare.
    basics::SetChannel(*shader, 1805, &image);
    ZnShader *cellShader = shader;
    basics::SetChannel(*cell, 1798, &cellShader);
    cell->translation[0] = x;
    cell->translation[1] = y;
    cell->SetParentT(parent);
    // Once the cell has a parent, the local reference is dropped; the shader and picture are
    // instead kept in m_Objects until TearDown.
    cell->Release();
    m_Objects.push_back(shader);
    m_Objects.push_back(picture);
    return cell;
  }

  void TearDown() override {
    // The tree is cleared before the shader and picture that its cells' channels point to are
    // released. The base teardown then releases the root and the new geometries.
    m_Root->ClearChildren();
    for (CEBFactoryObject *object : m_Objects)
      object->Release();
    ObjLoader::TearDown();
  }

  std::vector<CEBFactoryObject *> m_Objects;
  std::vector<std::unique_ptr<CEBSurface>> m_Surfaces;
};

TEST_F(ObjExport, WithoutCellsOnlyTheHeadersAreWritten) {
  const std::string path = m_Dir.dir() + "empty.obj";
  // With no cells, the save still writes the mtllib line, four fixed texture coordinates and one
  // default material.
  ASSERT_TRUE(Loader()->Save(CEBString(path.c_str()), m_Root));
  EXPECT_EQ(zntest::readFile(path), "mtllib empty.mtl\n\nvt 0.0 0.0\nvt 0.0 1.0\nvt 1.0 1.0\nvt 1.0 0.0\n\n");
  EXPECT_EQ(zntest::readFile(m_Dir.dir() + "empty.mtl"),
            "newmtl default\n\tNs 32\n\td 1\n\tillum 2\n\tKd 0.4 0.4 0.4\n\tKs 0.7 0.7 0.7\n\tKa 0.3 0.3 0.3\n\n");
}

TEST_F(ObjExport, TwoCellsExportedReadBackAsTwoQuads) {
  zntest::TestNode *group = zntest::newKitObject<zntest::TestNode>(kPlainNodeId, "group");
  group->SetParentT(m_Root);
  group->Release();
  AddCell(group, "one", 128, 128, 0, 0);
  AddCell(m_Root, "two", 256, 128, 10, 20);
  const std::string path = m_Dir.dir() + "cells.obj";
  ASSERT_TRUE(Loader()->Save(CEBString(path.c_str()), m_Root)) << m_Log.all();
  const std::string obj = zntest::readFile(path);
  EXPECT_NE(obj.find("v -0.500000 -0.500000 -0.000000\nv -0.500000 0.500000 -0.000000\n"), std::string::npos) << obj;
  // Cell one's four positions come first, so the faces of cell two use positions 5 to 8, with
  // texture coordinates 1 to 4 in the same corner order.
  EXPECT_NE(obj.find("f 5/1 6/2 7/3\nf 7/3 8/4 5/1\n"), std::string::npos);
  const std::string mtl = zntest::readFile(m_Dir.dir() + "cells.mtl");
  EXPECT_NE(mtl.find("newmtl one\n\tNs 6\n\td 1\n\tillum 2\n\tKd 1.000000 1.000000 1.000000\n"), std::string::npos)
      << mtl;
  EXPECT_NE(mtl.find("\tmap_Kd img/two.png\n"), std::string::npos);

  // Read back under a node of its own.
  zntest::TestNode *back = zntest::newKitObject<zntest::TestNode>(kPlainNodeId, "back");
  m_Log.clear();
  // Reading the export back gives one group per cell, named after the cell.
  ASSERT_TRUE(Loader()->Load(CEBString(path.c_str()), back));
  const auto groups = Children(*back);
  ASSERT_EQ(groups.size(), 2u) << m_Log.all();
  // The third corner is the +x,+y one. Cell one, at (0,0) with a square picture, reaches
  // (0.5,0.5). Cell two, twice as wide and moved by (10,20), reaches (10+1, 20+0.5).
  const float expected[2][2] = {{0.5f, 0.5f}, {11.0f, 20.5f}};
  for (size_t g = 0; g < 2; ++g) {
    ZnGeometry *geometry = GeometryOf(groups[g]);
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->GetName(), g == 0 ? "one" : "two");
    EXPECT_EQ(geometry->GetMesh()->GetVertexCount(), 4u);
    EXPECT_EQ(geometry->GetSurface()->GetIndexCount(), 6u);
    // The third corner: texture coordinate 1 1, then the position.
    const auto *vertex = static_cast<const float *>(geometry->GetMesh()->GetData()) + 2 * 5;
    EXPECT_EQ(std::vector<float>(vertex, vertex + 4), (std::vector<float>{1, 1, expected[g][0], expected[g][1]}));
  }
  back->Release();
}

TEST_F(ObjExport, FailedWritesAreReportedAndKeepEarlierFiles) {
  AddCell(m_Root, "one", 128, 128, 0, 0);
  const std::string path = m_Dir.write("keep.obj", "old\n").string();
  // A directory named keep.mtl makes the library write fail. The older keep.obj must keep its
  // content, so the OBJ is not replaced when its MTL cannot be written.
  std::filesystem::create_directory(m_Dir.file("keep.mtl"));
  EXPECT_FALSE(Loader()->Save(CEBString(path.c_str()), m_Root));
  EXPECT_TRUE(m_Log.contains("keep.mtl]", EB_LOG_ERROR)) << m_Log.all();
  EXPECT_EQ(zntest::readFile(path), "old\n");
  // Through the scene manager, which names the format.
  EXPECT_FALSE(ZnContext::GetSceneMgr()->Save(CEBString(path.c_str()), m_Root, 1834));
  EXPECT_TRUE(m_Log.contains("[OBJ] could not save [" + path + "]", EB_LOG_ERROR)) << m_Log.all();
}

TEST_F(ObjExport, WithoutACurrentContextTheOffscreenLayerServesAndTheCallersComesBack) {
  AddCell(m_Root, "one", 128, 128, 3, 4);
  // The caller's display, drawables and context are saved and then no context is made current, so
  // Save must render without one.
  Display *display = glXGetCurrentDisplay();
  GLXDrawable draw = glXGetCurrentDrawable();
  GLXDrawable read = glXGetCurrentReadDrawable();
  GLXContext context = glXGetCurrentContext();
  ASSERT_TRUE(glXMakeContextCurrent(display, None, None, nullptr));
  const std::string path = m_Dir.dir() + "nocontext.obj";
  const bool saved = Loader()->Save(CEBString(path.c_str()), m_Root);
  // Checked before restoring: after Save, the empty current context the caller had must be current
  // again.
  EXPECT_EQ(glXGetCurrentContext(), nullptr);
  // The context is restored before the result is asserted, so a failed save does not leave later
  // tests without a current context.
  ASSERT_TRUE(glXMakeContextCurrent(display, draw, read, context));
  ASSERT_TRUE(saved) << m_Log.all();
  // At (3,4), a square picture's first corner lies at (3-0.5, 4-0.5).
  EXPECT_NE(zntest::readFile(path).find("v 2.500000 3.500000 -0.000000\n"), std::string::npos);
}

} // namespace
