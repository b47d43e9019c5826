/*
 * Tests for the resource loader's scene and resource readers and writers. They build scenes from
 * test node classes, save them to text through `save`, compare the text with a golden file, and
 * read it back in the same process or in a second copy of this executable. Other tests feed
 * edited, truncated or malformed text to every reader. The fixture's `held` keeps the built
 * objects alive, and `info` collects what each read made. Tests clear `held`, or call
 * ReleaseCreated on `info`, before checking that the global node array is empty, so a non-zero
 * count means something read or built was left behind. Most edits are plain string replacements at
 * exact places in the saved text, so they depend on the writer's layout: CRLF line ends and
 * two-space indents.
 */
#include "KernelFixture.h"
#include "kit/NodeKit.h"
#include "kit/SceneFileKit.h"
#include "kit/TempDir.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using zntest::Held;
using zntest::LogCapture;

// Copies the memory stream's whole buffer, GetSize bytes, into a string. Any bytes after a NUL are
// kept, so byte-for-byte comparisons see everything written.
std::string textOf(CEBMemoryStream &stream) {
  return std::string(reinterpret_cast<const char *>(stream.GetBuffer()), std::size_t(stream.GetSize()));
}

std::string streamText(ZnResource *resource) {
  // The stream is rewound before reading, so an earlier read by the loader or another helper does
  // not shorten the text returned. The buffer is sized first, then filled in one Read.
  CEBStream *stream = resource->GetStream();
  std::string text(std::size_t(stream->GetSize()), '\0');
  stream->SetPosition(0);
  stream->Read(text.data(), int32_t(text.size()));
  return text;
}

std::string readFile(const std::string &path) {
  // Binary mode keeps the CRLF line ends that the golden and round-trip comparisons rely on. A
  // file that cannot be opened yields an empty string, so the comparison fails instead of
  // throwing.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Returns "(null)" for a missing object, so tree strings and expected names show the gap instead
// of dereferencing null.
std::string nameOf(ZnUnknown *object) { return object ? std::string(object->GetName().GetView()) : "(null)"; }

// The tree under a node: "name(child, child(...))".
std::string treeOf(ZnNode *node) {
  // The node itself must not be null, because GetFirstChild is called on it directly. The walk is
  // depth-first and pre-order, and a leaf gives its bare name. Names are not escaped, so the small
  // scene prints as "Scene(Walk, take 2(Leaf), Quote\"d {x})" and the comma inside "Walk, take 2"
  // looks like a separator. Expected strings must be written exactly this way.
  std::string text = nameOf(node);
  if (!node->GetFirstChild())
    return text;
  text += "(";
  // Siblings are followed through GetNext. ", " is added only when another sibling follows, so no
  // separator comes after the last child.
  for (ZnNode *child = node->GetFirstChild(); child; child = child->GetNext())
    text += treeOf(child) + (child->GetNext() ? ", " : "");
  return text + ")";
}

// Keys of a channel: "time:x,y,z ...".
std::string keysOf(ZnInterpolator *channel) {
  std::string text;
  // Each key's data is read as doubles, so this is only meaningful for F64 channels. Every key
  // prints as "frame:c0,c1,..." followed by a space. Two keys at 0 and 40 give "0:1,2,3
  // 40:-0.5,1e-05,100 ", trailing space included, and %g prints 0.00001 as 1e-05.
  for (ZnKeyframeItem *item = channel->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem()) {
    const auto *value = static_cast<const double *>(item->GetO()->GetData());
    // One buffer is reused for the frame and for each component. 96 bytes holds any single %g
    // value.
    char one[96];
    std::snprintf(one, sizeof one, "%g:", item->GetO()->GetFrame());
    text += one;
    for (uint32_t i = 0; i < item->GetO()->GetCount(); ++i) {
      std::snprintf(one, sizeof one, i ? ",%g" : "%g", value[i]);
      text += one;
    }
    text += " ";
  }
  return text;
}

ZnKeyframe *key3(ZnInterpolator *channel, float time, double x, double y, double z) {
  const double value[3] = {x, y, z};
  // The const_cast only satisfies AddC's non-const parameter. The key is added at `time` with the
  // three given components, and AddC's result is returned.
  return channel->AddC(const_cast<double *>(value), time);
}

// The fixture for loader tests. Each test builds objects through `node` or the kit, and reads
// through `load` into the shared `info`.
class ResourceLoaderTest : public KernelTest {
protected:
  void SetUp() override {
    // The kernel base setup runs first. An ASSERT failing here stops the test before any body code
    // runs.
    KernelTest::SetUp();
    ASSERT_TRUE(zntest::registerNodeTestClasses());
    ASSERT_TRUE(zntest::registerFileTestClasses());
    loader = ZnContext::GetResourceLoader();
  }
  void TearDown() override {
    // Objects the last read created are released first. The context's current scene is cleared
    // before `held` drops its references, so the context does not point at a scene being released.
    // Only then does the kernel tear down.
    info.ReleaseCreated();
    ZnContext::SetSceneNode(nullptr);
    held.clear();
    KernelTest::TearDown();
  }
  // A node kept alive by the test (its creation reference).
  ZnNode *node(const char *name, ZnNode *parent = nullptr, uint32_t classId = zntest::FileNodeId) {
    // A failed creation returns null and nothing is held. `held` takes over the creation
    // reference. The parent is set only after that, and SetParentT puts the node after its
    // existing siblings, so children list in the order they were made.
    ZnNode *made = zntest::newFileNode(name, classId);
    if (made)
      held.emplace_back(made);
    if (made && parent)
      made->SetParentT(parent);
    return made;
  }
  // A small scene: Scene(Walk, take 2(Leaf), "Quote""d"), an image.
  ZnSceneNode *smallScene() {
    // The dynamic_cast yields null if the scene class id does not make a ZnSceneNode.
    auto *scene = dynamic_cast<ZnSceneNode *>(node("Scene", nullptr, zntest::FileSceneId));
    ZnNode *walk = node("Walk, take 2", scene);
    // Channel with logical id 1792 and three components, given two keys (frame 0 and frame 40).
    // The read-back tests compare against these exact values, including 1e-05.
    ZnInterpolator *translation = zntest::addChannel(walk, "Translation", 1792, 3);
    key3(translation, 0, 1, 2, 3);
    key3(translation, 40, -0.5, 1e-05, 100);
    node("Leaf", walk);
    // The quote and braces in this name check that the writer escapes names and that the reader
    // takes them back unchanged.
    node("Quote\"d {x}", scene);
    // The image is attached to no node, yet the read-back test finds one image, so a saved scene
    // carries it too.
    auto *picture = zntest::newKitObject<zntest::TestImage>(zntest::TestImageId, "Picture");
    held.emplace_back(picture);
    return scene;
  }
  std::string save(ZnSceneNode *scene, uint32_t objectFlags = 0) {
    // The parser is built with false here and true in `load`, which is the write and read setup
    // used throughout this file. Close is called before the buffer is copied, so everything
    // written is in the returned text.
    CEBMemoryStream stream;
    CEBNodeParser parser(&stream, false, true);
    // EXPECT rather than ASSERT, so the text is still returned and the caller's own checks report
    // what went wrong.
    EXPECT_TRUE(loader->SaveScene(parser, scene, 0, objectFlags));
    parser.Close();
    return textOf(stream);
  }
  bool load(const std::string &text, uint32_t shareMask = 0, uint32_t objectFlags = 0) {
    // Results accumulate in the fixture's `info`. Before a further load, a test calls
    // ReleaseCreated or assigns a fresh ZnResourceLoaderInfo. The share mask and object flags pass
    // straight through to LoadScene.
    CEBMemoryStream stream(text.data(), int32_t(text.size()));
    CEBNodeParser parser(&stream, true, true);
    return loader->LoadScene(parser, &info, shareMask, objectFlags);
  }

  // Taken from the context in SetUp, and not released by the fixture.
  ZnResourceLoader *loader = nullptr;
  // Holds the roots, the per-kind arrays and the created-objects set of the latest read.
  ZnResourceLoaderInfo info;
  // Holds one reference to each object a test built. Clearing it releases the whole built scene.
  std::vector<Held<CEBFactoryObject>> held;
};

TEST_F(ResourceLoaderTest, SceneFileLayoutIsExact) {
  // The saved text must equal the stored file byte for byte.
  const std::string text = save(smallScene());
  const std::string golden = readFile(std::string(ZN_FILES_TEST_DATA) + "SmallScene.zn2");
  EXPECT_EQ(text, golden);
  // With ZN_WRITE_GOLDEN set, a differing golden file is overwritten with the new text. This run
  // still fails, because the EXPECT above has already recorded the difference.
  if (text != golden && std::getenv("ZN_WRITE_GOLDEN"))
    std::ofstream(std::string(ZN_FILES_TEST_DATA) + "SmallScene.zn2", std::ios::binary) << text;
}

TEST_F(ResourceLoaderTest, SceneReadsBackWithItsTreeNamesChannelsAndKeys) {
  ZnSceneNode *scene = smallScene();
  const std::string text = save(scene);
  held.clear(); // the first scene goes entirely
  // With every built node gone, all nodes seen afterwards can only come from the read.
  ASSERT_EQ(ZnNode::GetArray()->GetSize(), 0);
  LogCapture log;
  ASSERT_TRUE(load(text)) << log.all();
  ASSERT_EQ(info.GetRootArray()->GetSize(), 1);
  ZnNode *root = info.GetRootArray()->GetAt(0);
  EXPECT_EQ(treeOf(root), "Scene(Walk, take 2(Leaf), Quote\"d {x})");
  EXPECT_TRUE(info.IsCreated(root)) << "the caller takes the scene over";
  EXPECT_FALSE(info.IsCreated(root->GetFirstChild())) << "held by its parent";
  EXPECT_EQ(info.GetImageArray()->GetSize(), 1);
  EXPECT_TRUE(info.HasRegistry());
  // No current scene is set in the context here. The node-resource test sets one and finds
  // "Sorting {" in the output.
  EXPECT_FALSE(info.HasSorting());
  // The root's first child is "Walk, take 2", which carries the translation channel built in
  // smallScene.
  ZnInterpolator *translation = root->GetFirstChild()->GetRecord().Find(1792);
  ASSERT_NE(translation, nullptr);
  EXPECT_EQ(keysOf(translation), "0:1,2,3 40:-0.5,1e-05,100 ");
  // Saving the read scene again must reproduce the first save exactly.
  EXPECT_EQ(save(dynamic_cast<ZnSceneNode *>(root)), text) << "written again, the same bytes";
}

// Saved here, read and written again by another process: the same bytes.
TEST_F(ResourceLoaderTest, ASceneReadsBackInAFreshProcess) {
  zntest::TempDir dir;
  const std::string first = dir.dir() + "scene.zn2", second = dir.dir() + "again.zn2";
  {
    CEBFileStream file;
    ASSERT_TRUE(file.Open(first.c_str(), CEBFileStream::ModeWrite));
    CEBNodeParser parser(&file, false, true);
    ASSERT_TRUE(loader->SaveScene(parser, smallScene(), 0, 0));
  }
  // Runs this same executable, located through /proc/self/exe, with only the FreshProcess test
  // selected. The two paths go in as environment variables, and all output is discarded.
  const std::string command = "ZN_FILES_SCENE_IN='" + first + "' ZN_FILES_SCENE_OUT='" + second + "' '" +
                              std::filesystem::read_symlink("/proc/self/exe").string() + "' --gtest_filter=FreshProcess.ReadsAndWritesAScene >/dev/null 2>&1";
  // An exit status of 0 means the child's selected test did not fail.
  ASSERT_EQ(std::system(command.c_str()), 0);
  // A filter that matches nothing passes too: the other process must have
  // written its copy.
  ASSERT_TRUE(std::filesystem::exists(second));
  // The child's copy, written after a fresh read, must equal the bytes this process wrote.
  EXPECT_EQ(readFile(second), readFile(first));
}

TEST(FreshProcess, ReadsAndWritesAScene) {
  const char *in = std::getenv("ZN_FILES_SCENE_IN");
  const char *out = std::getenv("ZN_FILES_SCENE_OUT");
  // Without both variables the test is skipped, so in an ordinary run it does nothing.
  if (!in || !out)
    GTEST_SKIP() << "run by ASceneReadsBackInAFreshProcess";
  // Builds its own GL context and kernel, since no fixture runs here. It registers kernel, node
  // and file test classes, because the scene text names all of them.
  zntest::GlxContext gl;
  ASSERT_TRUE(gl.ok());
  ASSERT_TRUE(znkernelInitialize(nullptr, nullptr));
  ASSERT_TRUE(zntest::registerKernelTestClasses() && zntest::registerNodeTestClasses() &&
              zntest::registerFileTestClasses());
  ZnResourceLoaderInfo info;
  {
    CEBFileStream file;
    ASSERT_TRUE(file.Open(in, CEBFileStream::ModeRead));
    CEBNodeParser parser(&file, true, true);
    // The file is read in its own block, so it is closed before the output file is written.
    ASSERT_TRUE(ZnContext::GetResourceLoader()->LoadScene(parser, &info, 0, 0));
  }
  ASSERT_EQ(info.GetRootArray()->GetSize(), 1);
  EXPECT_EQ(treeOf(info.GetRootArray()->GetAt(0)), "Scene(Walk, take 2(Leaf), Quote\"d {x})");
  {
    CEBFileStream file;
    ASSERT_TRUE(file.Open(out, CEBFileStream::ModeWrite));
    CEBNodeParser parser(&file, false, true);
    ASSERT_TRUE(ZnContext::GetResourceLoader()->SaveScene(
        parser, dynamic_cast<ZnSceneNode *>(info.GetRootArray()->GetAt(0)), 0, 0));
  }
  // Created objects are released before the kernel is uninitialized.
  info.ReleaseCreated();
  znkernelUnInitialize();
}

TEST_F(ResourceLoaderTest, VersionsAndTypes) {
  const std::string text = save(smallScene());
  held.clear();
  // Replaces the first occurrence of `from` in the saved text. `from` must occur, otherwise
  // std::string::replace throws on npos.
  auto with = [&](const char *from, const char *to) {
    std::string changed = text;
    changed.replace(changed.find(from), std::strlen(from), to);
    return changed;
  };
  // The reason names what opens: old scenes through their importer, not
  // through this reader.
  LogCapture log;
  // Each version is refused, including an empty one and an unknown higher one. The log must carry
  // the exact reason naming the version found.
  for (const char *version : {"1.0", "", "3.1"}) {
    const std::string quoted = "\"" + std::string(version) + "\"";
    EXPECT_FALSE(load(with("\"3.0\"", quoted.c_str()))) << version;
    EXPECT_TRUE(log.hasMessage(std::string("Not a readable scene file: its version is [") + version +
                                   "], where 2.0 and 3.0 are read and 1.0 opens through its importer",
                               EB_LOG_INFO))
        << log.all();
    info.ReleaseCreated();
  }
  // A file whose Type is "Resource" is not read as a scene.
  EXPECT_FALSE(load(with("\"Scene\"", "\"Resource\"")));
  // Changing the outer node's name, so it no longer reads "Zinkraft", makes the text unreadable as
  // a scene.
  EXPECT_FALSE(load(with("Zinkraft", "Zinkraf")));
  // The type is matched without regard to case.
  EXPECT_TRUE(load(with("\"Scene\"", "\"sCENE\"")));
  // No ReleaseCreated runs between the last three loads, so four nodes (the loaded Scene, Walk,
  // Leaf and Quote) also show that the two refused loads left no nodes behind.
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), 4);
}

// Older files mirrored z of translations at odd depths. Only the nodes that
// the read makes are converted, and only three-component doubles.
TEST_F(ResourceLoaderTest, VersionTwoConvertsOnlyItsOwnNodes) {
  ZnSceneNode *scene = dynamic_cast<ZnSceneNode *>(node("Scene", nullptr, zntest::FileSceneId));
  ZnNode *odd = node("Odd", scene);
  ZnNode *even = node("Even", odd);
  ZnNode *flat = node("Flat", scene);
  // Odd sits at depth one and Even at depth two. Each gets a translation channel with one key
  // whose z values differ from its default's.
  for (ZnNode *n : {odd, even}) {
    ZnInterpolator *channel = zntest::addChannel(n, "Translation", 1792, 3);
    // The channel's default input z is set to 7, so the conversion of defaults is visible
    // separately from keys.
    static_cast<double *>(channel->GetDefaultInputData())[2] = 7;
    // The key is made through the repository from a short text giving three F64 inputs and zero
    // tangents. Its data is then replaced below.
    CEBStringStream keyText("Input { \"F64\", 3 }\r\nInTangent { 0, 0, 0 }\r\nOutTangent { 0, 0, 0 }\r\n", false);
    CEBNodeParser keyParser(&keyText, true, true);
    auto *key = static_cast<zntest::TangentKeyframe *>(static_cast<CEBFactoryObject *>(
        CEBRepository::CreateInstance(zntest::TangentKeyframeId, &keyParser, 0)));
    ASSERT_NE(key, nullptr);
    key->SetData(CEBData::NewData(CEBData::TypeF64, 3));
    static_cast<double *>(key->GetData())[2] = 5;
    // Key z is 5, in-tangent z is 1 and out-tangent z is 2, so each of the four values can be told
    // apart after conversion.
    key->in[2] = 1;
    key->out[2] = 2;
    channel->Add(key);
  }
  zntest::addChannel(flat, "Translation", 1792, 2); // two components: nothing to mirror
  std::string text = save(scene);
  // Five characters: the quoted "3.0" becomes "2.0", so the saved text reads as the older version.
  text.replace(text.find("\"3.0\""), 5, "\"2.0\"");
  ASSERT_TRUE(load(text)) << text;
  ZnNode *loaded = info.GetRootArray()->GetAt(0);
  // The loaded root's first child is the read copy of Odd.
  ZnNode *loadedOdd = loaded->GetFirstChild();
  // Returns, in order, the default z, the first key's z, its in-tangent z and its out-tangent z.
  auto z = [](ZnNode *n) {
    ZnInterpolator *channel = n->GetRecord().Find(1792);
    auto *key = static_cast<zntest::TangentKeyframe *>(channel->GetKeyframeList()->GetHeadItem()->GetO());
    return std::vector<double>{static_cast<double *>(channel->GetDefaultInputData())[2],
                               static_cast<double *>(key->GetData())[2], key->in[2], key->out[2]};
  };
  // The original Odd is still held, so the read node of the same name is numbered.
  EXPECT_EQ(nameOf(loadedOdd), "Odd (2)");
  // At odd depth all four z values are negated: 7, 5, 1, 2 become -7, -5, -1, -2.
  EXPECT_EQ(z(loadedOdd), (std::vector<double>{-7, -5, -1, -2}));
  EXPECT_EQ(z(loadedOdd->GetFirstChild()), (std::vector<double>{7, 5, 1, 2})) << "even depth";
  EXPECT_EQ(z(odd), (std::vector<double>{7, 5, 1, 2})) << "not read: left alone";
}

TEST_F(ResourceLoaderTest, ObjectsOfUnknownOrWrongClassesAreSkipped) {
  std::string text = save(smallScene());
  held.clear();
  // 16 is the length of "  Node_Array {\r\n". An unknown class Foo and an image object are put at
  // the head of the node array.
  text.replace(text.find("  Node_Array {\r\n"), 16,
               "  Node_Array {\r\n    Foo {\r\n      Name { \"x\" }\r\n      Inner { 1 }\r\n    }\r\n"
               "    ZnTestImage {\r\n      Name { \"Picture 2\" }\r\n    }\r\n");
  const std::string geometry = "  Geometry_Array {\r\n  }";
  // A geometry object is put into the otherwise empty geometry array.
  text.replace(text.find(geometry), geometry.size(),
               "  Geometry_Array {\r\n    ZnTestGeometry {\r\n      Name { \"Mesh\" }\r\n    }\r\n  }");
  LogCapture log;
  ASSERT_TRUE(load(text)) << log.all();
  EXPECT_TRUE(log.contains("Unknown node [Foo], skipping ...", EB_LOG_INFO)) << log.all();
  EXPECT_TRUE(log.contains("Object [ZnTestImage] is not a [ZnNode], skipping ...", EB_LOG_INFO)) << log.all();
  // Only the four nodes of the small scene are kept. The skipped objects are not counted.
  EXPECT_EQ(info.GetNodeArray()->GetSize(), 4);
  EXPECT_EQ(info.GetGeometryArray()->GetSize(), 0) << "geometry is never read";
  // No geometry object exists anywhere after the read.
  EXPECT_EQ(ZnGeometry::GetArray()->GetSize(), 0);
}

TEST_F(ResourceLoaderTest, EmptyRootsAndMissingSections) {
  ZnSceneNode *scene = smallScene();
  std::string text = save(scene);
  // 34 is this line's length, which both replacements below overwrite.
  const std::size_t roots = text.find("  Node_Root_Array { 1, \"Scene\" }\r\n");
  ASSERT_NE(roots, std::string::npos) << text;
  held.clear();
  std::string noRoots = text;
  // With no roots the read still succeeds and returns no roots.
  noRoots.replace(roots, 34, "  Node_Root_Array { 0, }\r\n");
  ASSERT_TRUE(load(noRoots));
  EXPECT_EQ(info.GetRootArray()->GetSize(), 0);
  info.ReleaseCreated();
  // After ReleaseCreated, every node the read made is gone.
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), 0) << "everything made was handed back";

  std::string noTree = text;
  // Overwrites the first eight characters, so the section reads "Renamed_nsformation_Tree" and the
  // scene has no transformation tree, which makes the read fail.
  noTree.replace(noTree.find("Node_Transformation_Tree"), 8, "Renamed_");
  EXPECT_FALSE(load(noTree));
  info.ReleaseCreated();
  LogCapture log;
  std::string badRoot = text;
  // A root naming a node the file does not hold fails the read, and the log names that node.
  badRoot.replace(roots, 34, "  Node_Root_Array { 1, \"Nobody\" }\r\n");
  EXPECT_FALSE(load(badRoot));
  EXPECT_TRUE(log.contains("Invalid root reference to non-existing node [Nobody], aborting ...")) << log.all();
  info.ReleaseCreated();
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), 0);
}

// A tree that gives a node a parent twice, or closes a loop, is refused with
// a message naming the node; nothing is over-released (ASan).
TEST_F(ResourceLoaderTest, TreesNamingAChildTwiceOrClosingACycleFail) {
  const std::string text = save(smallScene());
  held.clear();
  // Names Scene as a second parent of Leaf, which already sits under Walk.
  const std::string entry = "    Node {\r\n      Parent { \"Scene\" }\r\n      Child { \"Leaf\" }\r\n    }\r\n";
  // Makes Leaf the parent of Walk, its own parent, which closes a loop.
  const std::string cycle =
      "    Node {\r\n      Parent { \"Leaf\" }\r\n      Child { \"Walk, take 2\" }\r\n    }\r\n";
  for (const std::string &extra : {entry, cycle}) {
    std::string broken = text;
    // Inserted just before the tree section closes, which in the saved text is followed by
    // Registry.
    broken.insert(broken.find("  }\r\n  Registry"), extra);
    LogCapture log;
    EXPECT_FALSE(load(broken));
    // Exactly one error is logged, and it names the offending child.
    EXPECT_EQ(log.count(EB_LOG_ERROR), 1) << log.all();
    EXPECT_TRUE(log.contains(extra == entry ? "[Leaf]" : "[Walk, take 2]", EB_LOG_ERROR)) << log.all();
    info.ReleaseCreated();
    EXPECT_EQ(ZnNode::GetArray()->GetSize(), 0);
  }
}

// Children moved since they were made keep their places through a scene file
// and a node resource, at every depth; a file whose tree lists the nodes in
// the order they were made reads as it always did.
TEST_F(ResourceLoaderTest, ATreeKeepsItsOrderThroughAFile) {
  auto *scene = dynamic_cast<ZnSceneNode *>(node("Scene", nullptr, zntest::FileSceneId));
  ZnNode *a = node("A", scene);
  ZnNode *a1 = node("A1", a);
  ZnNode *a2 = node("A2", a);
  ZnNode *a2a = node("A2a", a2);
  node("A2b", a2);
  node("A3", a);
  node("B", scene);
  node("C", scene);
  // Each dropped on its parent: to the end of its siblings.
  a->SetParentT(scene);
  a1->SetParentT(a);
  a2a->SetParentT(a2);
  // Traced from the built order Scene(A(A1, A2(A2a, A2b), A3), B, C). Moving A to the end gives
  // Scene(B, C, A(...)). Moving A1 gives A(A2, A3, A1), and moving A2a gives A2(A2b, A2a).
  const std::string moved = "Scene(B, C, A(A2(A2b, A2a), A3, A1))";
  ASSERT_EQ(treeOf(scene), moved);
  const std::string text = save(scene);
  // The node resource is saved before `held` is cleared, because A and its subtree are still
  // needed to write it.
  std::unique_ptr<ZnResource> resource(loader->SaveNode(a, true, 0, 0));
  ASSERT_NE(resource, nullptr);
  held.clear();
  ASSERT_EQ(ZnNode::GetArray()->GetSize(), 0);

  LogCapture log;
  ASSERT_TRUE(load(text)) << log.all();
  ASSERT_EQ(info.GetRootArray()->GetSize(), 1);
  EXPECT_EQ(treeOf(info.GetRootArray()->GetAt(0)), moved) << text;
  // Saving the read scene again reproduces the saved text, order included.
  EXPECT_EQ(save(dynamic_cast<ZnSceneNode *>(info.GetRootArray()->GetAt(0))), text);
  info.ReleaseCreated();

  // A fresh info, so the node read below reports only its own roots and created objects.
  info = ZnResourceLoaderInfo();
  ASSERT_TRUE(loader->LoadNode(resource.get(), &info, 0, 0)) << log.all();
  ASSERT_EQ(info.GetRootArray()->GetSize(), 1);
  // The built nodes are gone, so the names come back unnumbered.
  EXPECT_EQ(treeOf(info.GetRootArray()->GetAt(0)), "A(A2(A2b, A2a), A3, A1)");
  info.ReleaseCreated();

  // The entries as they were written before: in the order the nodes were made.
  const std::pair<const char *, const char *> links[] = {{"Scene", "A"}, {"A", "A1"},   {"A", "A2"},
                                                         {"A2", "A2a"},  {"A2", "A2b"}, {"A", "A3"},
                                                         {"Scene", "B"}, {"Scene", "C"}};
  std::string made;
  for (const auto &[parent, child] : links)
    made += std::string("    Node {\r\n      Parent { \"") + parent + "\" }\r\n      Child { \"" + child +
            "\" }\r\n    }\r\n";
  const std::string head = "  Node_Transformation_Tree {\r\n", tail = "  }\r\n  Registry";
  // Replaces only the body of the tree section, keeping its head and the Registry that follows.
  const std::size_t from = text.find(head) + head.size();
  ASSERT_NE(text.find(tail, from), std::string::npos) << text;
  std::string older = text;
  older.replace(from, text.find(tail, from) - from, made);
  info = ZnResourceLoaderInfo();
  ASSERT_TRUE(load(older)) << log.all();
  // A tree listed in creation order reads back as the built order, not the moved one.
  EXPECT_EQ(treeOf(info.GetRootArray()->GetAt(0)), "Scene(A(A1, A2(A2a, A2b), A3), B, C)");
}

// Sharing by name: with the kind's bit set an object of the same name is
// used as it is; clear, a new one is made and numbered on merging.
// Names in a file are unique as the writer leaves them; a second object of a
// name already read is that object, whatever the share mask.
TEST_F(ResourceLoaderTest, NodesOfOneNameInAFileAreOneNode) {
  // The text holds a scene whose nodes are named Node, Node (2) and Node (3).
  const std::string text = zntest::makeSceneText(3, 2, 2);
  ASSERT_TRUE(load(text));
  ASSERT_EQ(info.GetRootArray()->GetSize(), 1);
  EXPECT_EQ(treeOf(info.GetRootArray()->GetAt(0)), "Scene(Node, Node (2), Node (3))");
  ASSERT_EQ(ZnNode::GetArray()->GetSize(), 4);
  // The fourth node in the global array carries two channels.
  EXPECT_EQ(ZnNode::GetArray()->GetAt(3)->GetRecord().GetSize(), 2);
  info.ReleaseCreated();
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), 0);

  std::string same = text;
  // Both numbered names become plain "Node", while the tree section still refers to "Node (2)".
  for (const char *numbered : {"Name { \"Node (2)\" }", "Name { \"Node (3)\" }"})
    same.replace(same.find(numbered), std::strlen(numbered), "Name { \"Node\" }");
  info = ZnResourceLoaderInfo();
  LogCapture log;
  // The later objects named "Node" are the first one, so no node is named "Node (2)" and the
  // tree's reference to it fails.
  EXPECT_FALSE(load(same));
  EXPECT_TRUE(log.contains("Invalid child reference to non-existing node [Node (2)]")) << log.all();
  ASSERT_EQ(info.GetNodeArray()->GetSize(), 4);
  // The node array still has four entries, and the fourth is the same object as the second.
  EXPECT_EQ(info.GetNodeArray()->GetAt(3), info.GetNodeArray()->GetAt(1));
  info.ReleaseCreated();
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), 0);
}

TEST_F(ResourceLoaderTest, ShareMaskReusesExistingObjectsByName) {
  const std::string text = save(smallScene());
  // The built image is still held, so an image of that name exists before the read.
  ZnImage *picture = ZnImage::GetImage("Picture");
  ASSERT_NE(picture, nullptr);
  // With mask 0x2 the image read is the existing object itself.
  ASSERT_TRUE(load(text, 0x2));
  ASSERT_EQ(info.GetImageArray()->GetSize(), 1);
  EXPECT_EQ(info.GetImageArray()->GetAt(0), static_cast<CEBFactoryObject *>(picture));
  // The existing image is not marked created, so ReleaseCreated leaves it alone.
  EXPECT_FALSE(info.IsCreated(picture));
  EXPECT_EQ(ZnImage::GetArray()->GetSize(), 1);
  info.ReleaseCreated();
  info = ZnResourceLoaderInfo();
  // With mask 0 a new image is made, and because the name is taken it becomes "Picture (2)".
  ASSERT_TRUE(load(text, 0));
  EXPECT_EQ(nameOf(dynamic_cast<ZnUnknown *>(info.GetImageArray()->GetAt(0))), "Picture (2)");
  EXPECT_EQ(ZnImage::GetArray()->GetSize(), 2);
}

TEST_F(ResourceLoaderTest, ObjectIdsAreRequiredWhenAskedFor) {
  const std::string plain = save(smallScene());
  // Object flag 1 on load requires an Id in each object, and the plain save wrote none.
  EXPECT_FALSE(load(plain, 0, 1)) << "no \"Id\" in the file";
  info.ReleaseCreated();
  info = ZnResourceLoaderInfo();
  // held.front() is the scene, the first node smallScene made. Saving with flag 1 writes the ids.
  const std::string withIds = save(dynamic_cast<ZnSceneNode *>(held.front().get()), 1);
  EXPECT_NE(withIds.find("Id {"), std::string::npos);
  EXPECT_TRUE(load(withIds, 0, 1));
}

// A node resource holds the node, its subtree and only the media that they
// use; read back (through a resource file) it is a root without a parent.
TEST_F(ResourceLoaderTest, NodeResourcesComeBackAsRootsThroughAResourceFile) {
  ZnSceneNode *scene = smallScene();
  // A current scene makes SaveNode write its sorting, and makes LoadNode read it back into that
  // scene.
  ZnContext::SetSceneNode(scene);
  ZnNode *walk = scene->GetFirstChild();
  auto *used = zntest::newKitObject<zntest::TestShader>(zntest::TestShaderId, "Used shader");
  auto *unused = zntest::newKitObject<zntest::TestShader>(zntest::TestShaderId, "Unused shader");
  held.emplace_back(used);
  held.emplace_back(unused);
  // Walk's channel refers to the used shader, and that shader's channel refers to the image. The
  // resource therefore has to follow two links to find its media.
  ZnInterpolator *shading = zntest::addChannel(walk, "Shader", 1798, 1, "ZnShader");
  ZnInterpolator *picture = zntest::addChannel(used, "Image", 1805, 1, "ZnImage");
  ASSERT_TRUE(shading && picture);
  CEBFactoryObject *value = used;
  // AddC takes a pointer to the object pointer as the key's value.
  shading->AddC(&value, 0);
  value = ZnImage::GetImage("Picture");
  picture->AddC(&value, 0);

  // Flag 1 keeps ids, which the id comparison after LoadNode relies on.
  std::unique_ptr<ZnResource> resource(loader->SaveNode(walk, true, 0, 1));
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->GetType(), 2u);
  const std::string body = streamText(resource.get());
  EXPECT_NE(body.find("Used shader"), std::string::npos);
  EXPECT_EQ(body.find("Unused shader"), std::string::npos);
  EXPECT_NE(body.find("\"Picture\""), std::string::npos) << "the used shader's image";
  EXPECT_NE(body.find("Sorting {"), std::string::npos) << "a current scene writes its order";
  EXPECT_EQ(body.find("Registry"), std::string::npos);

  zntest::TempDir dir;
  const std::string path = dir.dir() + "walk.znr";
  // The converter path name is what SaveResource writes as PathName.
  resource->SetConverterPathName(dir.dir().c_str());
  {
    CEBFileStream file;
    ASSERT_TRUE(file.Open(path.c_str(), CEBFileStream::ModeWrite));
    CEBNodeParser parser(&file, false, true);
    ASSERT_TRUE(loader->SaveResource(parser, resource.get()));
  }
  const std::string fileText = readFile(path);
  // The stream body starts on its own line without indentation, right after "Stream {".
  const std::string head = "Zinkraft {\r\n  Type { \"Resource\" }\r\n  Version { \"3.0\" }\r\n  PathName { \"" +
                           dir.dir() + "\" }\r\n  Resource {\r\n    Type { 2 }\r\n    Stream {\r\nGeometry_Array {\r\n";
  EXPECT_EQ(fileText.substr(0, head.size()), head);
  std::unique_ptr<ZnResource> back;
  {
    CEBFileStream file;
    ASSERT_TRUE(file.Open(path.c_str(), CEBFileStream::ModeRead));
    CEBNodeParser parser(&file, true, true);
    // The file is closed at the end of the block, before `back` is inspected.
    back.reset(loader->LoadResource(parser));
  }
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetType(), 2u);
  EXPECT_EQ(std::string(back->GetConverterPathName().GetView()), dir.dir());
  EXPECT_EQ(streamText(back.get()), body);

  auto *order = dynamic_cast<zntest::FileScene *>(scene);
  // Reading the node resource hands its sorting to the current scene once, with two entries.
  ASSERT_TRUE(loader->LoadNode(back.get(), &info, 0, 1));
  EXPECT_EQ(order->sortingReads, 1);
  EXPECT_EQ(order->sortedCount, 2u);
  ASSERT_EQ(info.GetRootArray()->GetSize(), 1);
  ZnNode *copy = info.GetRootArray()->GetAt(0);
  EXPECT_EQ(copy->GetParent(), nullptr);
  // The originals are still alive, so both read nodes are numbered. The copy has no parent even
  // though Walk had one.
  EXPECT_EQ(treeOf(copy), "Walk, take 2 (2)(Leaf (2))");
  EXPECT_EQ(copy->GetId(), walk->GetId()) << "ids come back with flag 1";
  EXPECT_TRUE(info.IsCreated(copy));
  EXPECT_EQ(info.GetShaderArray()->GetSize(), 1);
}

TEST_F(ResourceLoaderTest, AResourceStreamComesBackWholeAndASecondSaveWritesTheSameBytes) {
  // Writes the resource to a memory stream. The parser's block ends before the text is taken.
  const auto saved = [this](ZnResource &resource) {
    CEBMemoryStream file;
    {
      CEBNodeParser parser(&file, false, true);
      EXPECT_TRUE(loader->SaveResource(parser, &resource));
    }
    return textOf(file);
  };
  // Streams without a final line end had the closing brace's indentation
  // kept, three spaces more at every round.
  for (const std::string content : {"no line end", "trailing blanks  ", "lines\r\n", "Node {\r\n}\r\n"}) {
    // Covers a body without a final line end, one with trailing blanks, one ending in CRLF, and
    // one that looks like a node.
    ZnResource resource(4, new CEBMemoryStream(content.data(), int32_t(content.size())));
    const std::string first = saved(resource);
    CEBMemoryStream file(first.data(), int32_t(first.size()));
    CEBNodeParser parser(&file, true, true);
    std::unique_ptr<ZnResource> back(loader->LoadResource(parser));
    ASSERT_NE(back, nullptr) << content;
    EXPECT_EQ(streamText(back.get()), content);
    // The second save must equal the first, so nothing grows from round to round.
    EXPECT_EQ(saved(*back), first) << content;
  }
}

TEST_F(ResourceLoaderTest, AStreamEndingInABraceRightBeforeItsOwnKeepsItAndItsSaveOpensAgain) {
  // The stream's content "A { 1 }" is followed directly by the brace that closes Stream, with no
  // line end between.
  const std::string file = "Zinkraft {\r\n  Type { \"Resource\" }\r\n  Version { \"3.0\" }\r\n  PathName { \"\" }\r\n"
                           "  Resource {\r\n    Type { 2 }\r\n    Stream {\r\nA { 1 }}\r\n  }\r\n}\r\n";
  CEBMemoryStream damaged(file.data(), int32_t(file.size()));
  CEBNodeParser reader(&damaged, true, true);
  std::unique_ptr<ZnResource> resource(loader->LoadResource(reader));
  ASSERT_NE(resource, nullptr);
  // The brace that closes the stream is not part of the content.
  EXPECT_EQ(streamText(resource.get()), "A { 1 }");
  CEBMemoryStream saved;
  {
    CEBNodeParser writer(&saved, false, true);
    // The content is saved again, and the saved text must open once more with the same stream.
    ASSERT_TRUE(loader->SaveResource(writer, resource.get()));
  }
  const std::string text = textOf(saved);
  CEBMemoryStream again(text.data(), int32_t(text.size()));
  CEBNodeParser rereader(&again, true, true);
  std::unique_ptr<ZnResource> back(loader->LoadResource(rereader));
  ASSERT_NE(back, nullptr) << text;
  EXPECT_EQ(streamText(back.get()), "A { 1 }");
}

// The writer writes no empty stream: such a resource could never be saved.
TEST_F(ResourceLoaderTest, AResourceWhoseStreamHoldsNothingIsRefused) {
  // An empty stream with a space, with a line end and indent, or with nothing inside.
  for (const std::string stream : {"Stream { }", "Stream {\r\n    }", "Stream {}"}) {
    const std::string file = "Zinkraft {\r\n  Type { \"Resource\" }\r\n  Version { \"3.0\" }\r\n  PathName { \"\" }\r\n"
                             "  Resource {\r\n    Type { 1 }\r\n    " + stream + "\r\n  }\r\n}\r\n";
    CEBMemoryStream text(file.data(), int32_t(file.size()));
    CEBNodeParser parser(&text, true, true);
    EXPECT_EQ(std::unique_ptr<ZnResource>(loader->LoadResource(parser)), nullptr) << stream;
  }
}

// The reader knows no file name; its caller names the file after the
// reason, which says where the text stopped being a resource file.
TEST_F(ResourceLoaderTest, ARefusedResourceFileSaysWhy) {
  const std::string head = "Zinkraft {\r\n  Type { \"Resource\" }\r\n  Version { \"3.0\" }\r\n";
  const std::string whole = head + "  PathName { \"\" }\r\n  Resource {\r\n    Type { 2 }\r\n    Stream {\r\n"
                                   "A { 1 }\r\n    }\r\n  }\r\n}\r\n";
  // Each case pairs a file with the exact reason that the log must give for refusing it.
  const struct {
    std::string file, reason;
  } cases[] = {
      {"", "it does not begin with a node [Zinkraft]"},
      {"Scene {\r\n}\r\n", "it does not begin with a node [Zinkraft]"},
      {"Zinkraft {\r\n  Version { \"3.0\" }\r\n}\r\n", "it has no [Type]"},
      {"Zinkraft {\r\n  Type { \"Scene\" }\r\n}\r\n", "its type is [Scene], not [Resource]"},
      {"Zinkraft {\r\n  Type { \"Resource\" }\r\n}\r\n", "it has no [Version]"},
      {"Zinkraft {\r\n  Type { \"Resource\" }\r\n  Version { \"1.0\" }\r\n}\r\n",
       "its version is [1.0], where 2.0 and 3.0 are read"},
      {head + "}\r\n", "it has no [PathName]"},
      {head + "  PathName { \"\" }\r\n}\r\n", "it has no node [Resource]"},
      {head + "  PathName { \"\" }\r\n  Resource {\r\n    Stream {\r\n    }\r\n  }\r\n}\r\n",
       "its [Resource] has no [Type]"},
      {whole.substr(0, whole.find("A { 1 }") + 3), "its [Stream] is missing or cut short"},
      {whole.substr(0, whole.rfind('}')), "it is cut short after its [Stream]"},
      {head + "  PathName { \"\" }\r\n  Resource {\r\n    Type { 2 }\r\n    Stream { }\r\n  }\r\n}\r\n",
       "its [Stream] holds nothing"},
  };
  LogCapture log;
  for (const auto &c : cases) {
    // The log is cleared for each case, so a case's reason cannot come from an earlier one.
    log.clear();
    CEBMemoryStream stream(c.file.data(), int32_t(c.file.size()));
    CEBNodeParser parser(&stream, true, true);
    EXPECT_EQ(std::unique_ptr<ZnResource>(loader->LoadResource(parser)), nullptr) << c.file;
    EXPECT_TRUE(log.hasMessage("Not a readable resource file: " + c.reason, EB_LOG_INFO)) << c.file << "\n" << log.all();
  }
  // The whole file is read without a word.
  log.clear();
  CEBMemoryStream stream(whole.data(), int32_t(whole.size()));
  CEBNodeParser parser(&stream, true, true);
  EXPECT_NE(std::unique_ptr<ZnResource>(loader->LoadResource(parser)), nullptr);
  EXPECT_EQ(log.count(), 0) << log.all();
}

TEST_F(ResourceLoaderTest, ObjectResourcesSortTheirObjectsByKind) {
  smallScene();
  CEBPtrArray<ZnUnknown> objects;
  // Picks an image and a node from the small scene.
  objects.AddLast(ZnImage::GetImage("Picture"));
  objects.AddLast(ZnNode::GetNode("Leaf"));
  objects.AddLast(zntest::newTestObject("Loose")); // of no kind: dropped
  // The loose object is held, so the fixture releases it in TearDown.
  held.emplace_back(objects.GetLast());
  std::unique_ptr<ZnResource> resource(loader->SaveUnknown(&objects, 0, 0));
  ASSERT_NE(resource, nullptr);
  // The mixed-object resource reports type 4.
  EXPECT_EQ(resource->GetType(), 4u);
  EXPECT_EQ(streamText(resource.get()).find("Loose"), std::string::npos);
  // Read back, the objects land in per-kind arrays. The node is not a root.
  ASSERT_TRUE(loader->LoadUnknown(resource.get(), &info, 0, 0));
  EXPECT_EQ(info.GetImageArray()->GetSize(), 1);
  EXPECT_EQ(info.GetNodeArray()->GetSize(), 1);
  EXPECT_EQ(info.GetRootArray()->GetSize(), 0);
}

TEST_F(ResourceLoaderTest, KeyframeClipsKeepTheirRangeGroupsAndKeys) {
  ZnNode *a = node("A");
  ZnInterpolator *move = zntest::addChannel(a, "Translation", 1792, 3);
  ZnInterpolator *size = zntest::addChannel(a, "Scale", 1794, 3);
  // Keys at 0, 400, 440 and 800 on both channels. Translation x and scale z carry the key time, so
  // the kept keys can be identified.
  for (float t : {0.0f, 400.0f, 440.0f, 800.0f}) {
    key3(move, t, t, 0, 0);
    key3(size, t, 1, 1, t);
  }
  // A clip from 400 to 800. A group closes after each channel, giving two groups of one.
  ZnKeyframeInstance clip(400, 800);
  clip.AddInterpolator(move);
  clip.AddGroup();
  clip.AddInterpolator(size);
  clip.AddGroup();
  std::unique_ptr<ZnResource> resource(loader->SaveKeyframe(&clip, 0, 0));
  ASSERT_NE(resource, nullptr);
  auto *keys = dynamic_cast<ZnKeyframeResource *>(resource.get());
  ASSERT_NE(keys, nullptr);
  // The range is 400, which is the clip's end minus its begin.
  EXPECT_EQ(keys->GetRange(), 400.0f);
  EXPECT_EQ(keys->GetLogicalIdArray()->GetSize(), 2);

  // A channel of an unknown class and a node in the channels' place are
  // passed over with a warning.
  std::string text = streamText(resource.get());
  text += "Foo {\r\n}\r\nZnTestFileNode {\r\n  Name { \"Intruder\" }\r\n}\r\n";
  // Type 1 is the resource type given to the edited clip stream here.
  ZnResource edited(1, new CEBMemoryStream(text.data(), int32_t(text.size())));
  ZnKeyframeInstance back;
  LogCapture log;
  // The read still succeeds with both intruders present.
  ASSERT_TRUE(loader->LoadKeyframe(&edited, &back, 0, 0));
  EXPECT_TRUE(log.contains("Failed to load interpolator [Foo], skipping", EB_LOG_WARNING)) << log.all();
  EXPECT_TRUE(log.contains("Failed to load interpolator [ZnTestFileNode], skipping", EB_LOG_WARNING));
  // The node read in the channels' place is released, so no node of its name remains.
  EXPECT_EQ(ZnNode::GetNode("Intruder"), nullptr) << "released";
  // Times come back relative to the clip start, so the clip runs from 0 to 400.
  EXPECT_EQ(back.GetBeginTime(), 0.0f);
  EXPECT_EQ(back.GetEndTime(), 400.0f);
  // One channel in each group.
  EXPECT_EQ(std::vector<int32_t>(back.GetGroupArray()->begin(), back.GetGroupArray()->end()),
            (std::vector<int32_t>{1, 1}));
  ASSERT_EQ(back.GetInterpolatorArray()->GetSize(), 2);
  // Held takes over the returned channels' references, so they are released at the end of the
  // test.
  Held<ZnInterpolator> first(back.GetInterpolatorArray()->GetAt(0));
  Held<ZnInterpolator> second(back.GetInterpolatorArray()->GetAt(1));
  // Only the keys at 400 and 440 come back, shifted to 0 and 40. The key at 0 and the one at 800
  // do not.
  EXPECT_EQ(keysOf(first.get()), "0:400,0,0 40:440,0,0 ");
  EXPECT_EQ(keysOf(second.get()), "0:1,1,400 40:1,1,440 ");
  CEBArray<uint32_t> ids;
  back.GetLogicalIdArray(&ids);
  // The second logical id is that of the Scale channel, 1794.
  EXPECT_EQ(*ids.GetAt(1), 1794u);
}

// Every reader meets an empty, a wrong, a truncated and a hostile file: a
// false or null result and nothing left behind (ASan).
TEST_F(ResourceLoaderTest, BrokenScenesAndResourcesFailCleanly) {
  const std::string text = save(smallScene());
  held.clear();
  // Includes a root count of 4294967295, and a 100000-character name whose channel declares an
  // input count of 4294967295.
  std::vector<std::string> files = {
      "", "Zinkraft", "not a scene at all {{{ }", "\xff\xfe\x00\x01",
      "Zinkraft {\r\n  Type { \"Scene\" }\r\n  Version { \"3.0\" }\r\n  Node_Root_Array { 4294967295, \"a\" }\r\n}",
      "Zinkraft { Type { \"Scene\" } Version { \"3.0\" } Node_Array { ZnTestFileNode { Name { \"" +
          std::string(100000, 'x') + "\" } Record { ZnTestDynamicF64Interpolator { Input { \"F64\", 4294967295 } } } } }"};
  // Every seventh prefix of a valid save, the empty prefix among them.
  for (std::size_t cut = 0; cut < text.size(); cut += 7)
    files.push_back(text.substr(0, cut));
  // 20000 nested unclosed nodes, to test deep nesting.
  std::string deep = "Zinkraft { Type { \"Scene\" } Version { \"3.0\" } Node_Array { ZnTestFileNode { ";
  for (int i = 0; i < 20000; ++i)
    deep += "A { ";
  files.push_back(deep);
  LogCapture log;
  for (const std::string &file : files) {
    // The size identifies the failing input without printing it. After each scene read, no node
    // may remain.
    EXPECT_FALSE(load(file)) << file.size();
    info.ReleaseCreated();
    ASSERT_EQ(ZnNode::GetArray()->GetSize(), 0) << file.size();
    CEBMemoryStream stream(file.data(), int32_t(file.size()));
    CEBNodeParser parser(&stream, true, true);
    std::unique_ptr<ZnResource> resource(loader->LoadResource(parser));
    EXPECT_EQ(resource, nullptr);
    // The same bytes are also given to LoadNode and LoadKeyframe as resource streams.
    ZnResource wrapped(2, new CEBMemoryStream(file.data(), int32_t(file.size())));
    EXPECT_FALSE(loader->LoadNode(&wrapped, &info, 0, 0));
    info.ReleaseCreated();
    ZnKeyframeInstance clip;
    ZnResource clipResource(1, new CEBMemoryStream(file.data(), int32_t(file.size())));
    // The result is not checked. Any channels the read returned are released, so nothing survives
    // it.
    loader->LoadKeyframe(&clipResource, &clip, 0, 0);
    for (ZnInterpolator *channel : *clip.GetInterpolatorArray())
      channel->Release();
  }
  // After all reads no name is left pending, and the resolver's node setting is back to its
  // default.
  EXPECT_EQ(ZnContext::GetResolver()->GetPendingCount(), 0);
  EXPECT_TRUE(ZnContext::GetResolver()->IsDefault(ZnResolver::Node));
}

// A name that a key leaves pending is forgotten with the key's value when
// that key is replaced by another at the same time (ASan: no write into the
// freed value at ResolveAll).
TEST_F(ResourceLoaderTest, ReplacedKeysTakeTheirPendingNamesAlong) {
  // The channel with logical id 9 refers to nodes. Its two keys share frame 0 and both name
  // "Second", which is defined only after First, so each key leaves that name pending.
  const std::string text =
      "Zinkraft {\r\n  Type { \"Scene\" }\r\n  Version { \"3.0\" }\r\n  Node_Array {\r\n"
      "    ZnTestFileNode {\r\n      Name { \"First\" }\r\n      Record {\r\n"
      "        ZnTestDynamicF64Interpolator {\r\n          Name { \"Link\" }\r\n          LogicalId { 9 }\r\n"
      "          Input { \"ZnNode\", 1 }\r\n          Output { \"ZnNode\", 1 }\r\n          KeyframeList {\r\n"
      "            ZnTestKeyframe {\r\n              Input { \"ZnNode\", 1 }\r\n              Frame { 0 }\r\n"
      "              Data { \"Second\" }\r\n            }\r\n"
      "            ZnTestKeyframe {\r\n              Input { \"ZnNode\", 1 }\r\n              Frame { 0 }\r\n"
      "              Data { \"Second\" }\r\n            }\r\n          }\r\n        }\r\n      }\r\n    }\r\n"
      "    ZnTestFileNode {\r\n      Name { \"Second\" }\r\n    }\r\n  }\r\n"
      "  Node_Root_Array { 2, \"First\", \"Second\" }\r\n  Node_Transformation_Tree {\r\n  }\r\n}\r\n";
  ASSERT_TRUE(load(text));
  ZnNode *first = info.GetRootArray()->GetAt(0);
  ZnInterpolator *link = first->GetRecord().Find(9);
  ASSERT_NE(link, nullptr);
  // A key survives the replacement, and after resolving it refers to the second root.
  ASSERT_NE(link->GetKeyframeList()->GetHeadItem(), nullptr);
  EXPECT_EQ(*static_cast<CEBFactoryObject **>(link->GetKeyframeList()->GetHeadItem()->GetO()->GetData()),
            static_cast<CEBFactoryObject *>(info.GetRootArray()->GetAt(1)));
}

} // namespace
