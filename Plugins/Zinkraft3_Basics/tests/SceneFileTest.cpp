// Scenes in files: the new-scene template, the drawing order written and read
// back (in a fresh process for a large scene), and hostile files.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CEBFileStream.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBRegistry.h"
#include "CEBSaveFileStream.h"
#include "ZnKernel.h"
#include "Zinkraft3Kit.h"
#include "kit/FactoryKit.h"
#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/SceneFileKit.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

namespace {

using z3test::KeyArray;
using z3test::LoadSceneFile;
using z3test::SavedBytes;
using z3test::Names;
using zntest::Held;

using z3test::kSceneId;
using z3test::kTransformNodeId;

std::string ReadBytes(const std::filesystem::path &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

ZnNode *NewNode(const std::string &name, ZnNode *parent) {
  auto *node = zntest::newKitObject<ZnNode>(kTransformNodeId, name.c_str());
  node->SetParentT(parent);
  node->Release();
  return node;
}

Held<ZnSceneNode> NewScene() {
  Held<ZnSceneNode> scene(zntest::newKitObject<ZnSceneNode>(kSceneId, "Scene"));
  ZnContext::SetSceneNode(scene.get());
  return scene;
}

// A key at the time holding the given order of nodes.
void AddOrder(ZnInterpolator *sorting, float time, const std::vector<ZnNode *> &order) {
  z3test::NodeArray array;
  for (ZnNode *node : order)
    array.AddLast(static_cast<CEBNameable<CEBFactoryObject> *>(node));
  ASSERT_NE(sorting->AddC(&array, time), nullptr);
}

class SceneFile : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(z3test::Context().makeCurrent());
    // The scene's own preferences are written with it.
    CEBRegistry::Clear("AnimationLength", 0);
  }
  // A file read gives its preferences to the scene's layer: they leave too.
  void TearDown() override {
    ZnContext::SetSceneNode(nullptr);
    CEBRegistry::Clear("AnimationLength", 0);
  }
};

TEST_F(SceneFile, TheTemplateIsANewSceneWithItsCameraWrittenAsTheKernelWritesFiles) {
  const std::filesystem::path path = zntest::binDir() / "UI" / "Untitled";
  const std::string bytes = ReadBytes(path);
  ASSERT_FALSE(bytes.empty()) << path;
  // CR LF line ends, two spaces per level, numbers in the short form.
  for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
    ASSERT_EQ(bytes[i - 1], '\r') << i;
  EXPECT_EQ(bytes.find('\t'), std::string::npos);
  EXPECT_NE(bytes.find("\r\n  Node_Array {\r\n    ZnxZinkraftScene {\r\n      Name { \"Scene\" }\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("Frame { 0 }"), std::string::npos);
  EXPECT_EQ(bytes.find("Frame { 0.0 }"), std::string::npos);
  EXPECT_NE(bytes.find("Name { \"AnimationLength\" }\r\n      Type { \"F32\", 1 }\r\n      Data { 10 }"),
            std::string::npos);

  Held<ZnSceneNode> scene(LoadSceneFile(path));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetClassId(), kSceneId);
  ASSERT_NE(scene->GetFirstChild(), nullptr);
  EXPECT_EQ(std::string(scene->GetFirstChild()->GetName().GetView()), "Camera");
  EXPECT_EQ(scene->GetFirstChild()->GetClassId(), 1792u);
  EXPECT_FLOAT_EQ(ZnContext::GetTimeMgr()->GetRangeMax(), 10000.0f);
  ZnContext::SetSceneNode(scene.get());
  EXPECT_EQ(SavedBytes(scene.get()), bytes);
}

TEST_F(SceneFile, ASmallSceneWithItsDrawingOrderMatchesItsGolden) {
  Held<ZnSceneNode> scene = NewScene();
  ZnNode *a = NewNode("A", scene.get());
  ZnNode *b = NewNode("B", scene.get());
  ZnInterpolator *sorting = z3test::Sorting(*scene);
  AddOrder(sorting, 0, {a, b});
  AddOrder(sorting, 40, {b, a});
  const std::string saved = SavedBytes(scene.get());
  const std::string golden = ReadBytes(zntest::dataDir() / "SmallScene.zn2");
  EXPECT_EQ(saved, golden);
  EXPECT_NE(saved.find("Data {\r\n                Array { 2, \"B\", \"A\" }\r\n"), std::string::npos);
}

// Each key of a channel: its time, then its values, as bits.
std::vector<std::vector<uint64_t>> KeyBits(ZnInterpolator *channel) {
  std::vector<std::vector<uint64_t>> keys;
  for (auto *item = channel->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem()) {
    const ZnKeyframe *key = item->GetO();
    const float time = key->GetFrame();
    uint32_t frame = 0;
    std::memcpy(&frame, &time, sizeof frame);
    keys.push_back({frame});
    for (uint32_t i = 0; i < key->GetCount(); ++i) {
      uint64_t bits = 0;
      std::memcpy(&bits, static_cast<const double *>(key->GetData()) + i, sizeof bits);
      keys.back().push_back(bits);
    }
  }
  return keys;
}

// Keys and settings that six digits do not hold come back from the file as
// they were, and the scene read back is written again byte for byte.
TEST_F(SceneFile, EveryNumberComesBackFromTheFileAsItWas) {
  zntest::TempDir dir;
  const std::filesystem::path path = dir.file("exact.zn2");
  const float length = 10.0f / 3;
  std::vector<std::vector<uint64_t>> saved;
  {
    Held<ZnSceneNode> scene = NewScene();
    ZnInterpolator *translation = NewNode("Mover", scene.get())->GetRecord().Find(1792);
    ASSERT_NE(translation, nullptr);
    const double keys[][3] = {{1.0 / 3, -1.758873, 1e-7}, {123456.79, 0.1 + 0.2, -2.0 / 3}, {0.5, 1, -2}};
    const float times[] = {0, 1000.0f / 3, 1234.5678f};
    for (int i = 0; i < 3; ++i)
      ASSERT_NE(translation->AddC(const_cast<double *>(keys[i]), times[i]), nullptr);
    CEBRegistry::Setf32("AnimationLength", 0, length);
    saved = KeyBits(translation);
    CEBSaveFileStream file;
    ASSERT_TRUE(file.Open(path.string().c_str()));
    CEBNodeParser parser(&file, false, true);
    ASSERT_TRUE(ZnContext::GetResourceLoader()->SaveScene(parser, scene.get(), 0, 0));
    parser.Close();
    ASSERT_TRUE(file.Commit());
    ZnContext::SetSceneNode(nullptr);
    CEBRegistry::Clear("AnimationLength", 0);
  }
  const std::string bytes = ReadBytes(path);
  EXPECT_NE(bytes.find("Data { 0.3333333333333333, -1.758873, 1e-07 }"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("Frame { 333.33334 }"), std::string::npos) << bytes;
  zntest::LogCapture log;
  Held<ZnSceneNode> scene(LoadSceneFile(path));
  ASSERT_NE(scene, nullptr) << log.all();
  ZnContext::SetSceneNode(scene.get());
  ZnInterpolator *translation = scene->GetFirstChild()->GetRecord().Find(1792);
  ASSERT_NE(translation, nullptr);
  EXPECT_EQ(KeyBits(translation), saved);
  EXPECT_EQ(CEBRegistry::Getf32("AnimationLength"), length);
  EXPECT_EQ(SavedBytes(scene.get()), bytes);
}

// The reading side of the next test, run in a process of its own.
// The kit's generated scene with the program's scene as its root, as the
// file handler's benchmark loads it: read without a channel made again, with
// every node in the drawing order, and written back as generated.
TEST_F(SceneFile, AGeneratedSceneOfThisClassReadsWithoutRepairAndIsWrittenAsGenerated) {
  ASSERT_TRUE(zntest::ensureRegistered(zntest::TestObjectId, zntest::registerKernelTestClasses));
  ASSERT_TRUE(zntest::ensureRegistered(zntest::FileNodeId, zntest::registerFileTestClasses));
  const std::string text = zntest::makeSceneText(3, 2, 2, zntest::SceneRoot::Zinkraft);
  zntest::TempDir dir;
  zntest::LogCapture log;
  Held<ZnSceneNode> scene(LoadSceneFile(dir.write("generated.zn2", text)));
  ASSERT_NE(scene, nullptr) << log.all();
  EXPECT_EQ(scene->GetClassId(), kSceneId);
  EXPECT_EQ(log.count(3), 0) << log.all();
  ZnInterpolator *sorting = z3test::Sorting(*scene);
  ASSERT_NE(sorting, nullptr);
  EXPECT_EQ(Names(KeyArray(sorting->GetKeyframeList()->GetHead())).rfind("Node Node (2) Node (3)", 0), 0u);
  ZnContext::SetSceneNode(scene.get());
  // Byte for byte but the drawing order, which gains the nodes announced
  // after the read.
  const std::string saved = SavedBytes(scene.get());
  const auto cut = [](const std::string &bytes) {
    return bytes.substr(0, bytes.find("        ZnxSortInterpolator {")) + bytes.substr(bytes.find("    ZnTestFileNode {"));
  };
  EXPECT_EQ(cut(saved), cut(text));
}

TEST_F(SceneFile, LargeOrderReadSide) {
  const char *file = std::getenv("Z3_SORT_FILE");
  if (!file)
    GTEST_SKIP() << "run by LargeOrdersSurviveAFreshProcess";
  Held<ZnSceneNode> scene(LoadSceneFile(file));
  ASSERT_NE(scene, nullptr);
  ZnInterpolator *sorting = z3test::Sorting(*scene);
  ASSERT_NE(sorting, nullptr);
  ASSERT_EQ(zntest::keyTimes(sorting), "0 1000");
  std::string forward, backward;
  for (int i = 0; i < 300; ++i) {
    forward += (i ? " N" : "N") + std::to_string(i);
    backward += (i ? " N" : "N") + std::to_string(299 - i);
  }
  // The scene itself joins the nodes after its channels were read.
  EXPECT_EQ(Names(KeyArray(sorting->Get(0))), forward + " Scene");
  EXPECT_EQ(Names(KeyArray(sorting->Get(1000))), backward + " Scene");
}

TEST_F(SceneFile, LargeOrdersSurviveAFreshProcess) {
  zntest::TempDir folder;
  const std::filesystem::path path = folder.file("Large.zn2");
  {
    Held<ZnSceneNode> scene = NewScene();
    std::vector<ZnNode *> nodes;
    for (int i = 0; i < 300; ++i)
      nodes.push_back(NewNode("N" + std::to_string(i), scene.get()));
    ZnInterpolator *sorting = z3test::Sorting(*scene);
    AddOrder(sorting, 0, nodes);
    AddOrder(sorting, 1000, std::vector<ZnNode *>(nodes.rbegin(), nodes.rend()));
    std::ofstream(path, std::ios::binary) << SavedBytes(scene.get());
    ZnContext::SetSceneNode(nullptr);
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "Z3_SORT_FILE='" + path.string() + "' '" + self +
                              "' --gtest_filter=SceneFile.LargeOrderReadSide > '" + folder.file("log").string() +
                              "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string log = ReadBytes(folder.file("log"));
  EXPECT_EQ(status, 0) << log;
  // A filter that matches nothing passes too: the read side must have run.
  EXPECT_NE(log.find("[       OK ] SceneFile.LargeOrderReadSide"), std::string::npos) << log;
}

// --- Hostile files --------------------------------------------------------------------

struct HostileScene {
  const char *file;
  const char *warning; // a text every load of the file logs as a warning, if any
};

class HostileFile : public SceneFile, public ::testing::WithParamInterface<HostileScene> {};

TEST_P(HostileFile, LoadsUpdatesAndDrawsWithWarnings) {
  zntest::LogCapture log;
  Held<ZnSceneNode> scene(LoadSceneFile(zntest::dataDir() / GetParam().file));
  ASSERT_NE(scene, nullptr) << log.all();
  if (GetParam().warning)
    EXPECT_TRUE(log.contains(GetParam().warning, EB_LOG_WARNING)) << log.all();
  ZnContext::SetSceneNode(scene.get());
  scene->Update(0, 0);
  scene->Update(500, 0);
  ZnCameraNode *camera = ZnContext::GetDefaultCamera();
  ASSERT_NE(camera, nullptr);
  glViewport(0, 0, 64, 64);
  scene->Draw(camera, 1);
  scene->Draw(camera, 4);
  scene->Draw(camera, 0x10);
  ZnContext::GetToolMgr()->Select(32, 32, 4, 4, &ZnToolMgr::SelectSceneFunc, reinterpret_cast<uintptr_t>(scene.get()));
}

INSTANTIATE_TEST_SUITE_P(
    Mends, HostileFile,
    ::testing::Values(HostileScene{"HostileRecord.zn2", "[Hostile] channel"},
                      HostileScene{"HostileCamera.zn2", nullptr},
                      HostileScene{"HostileLateNodes.zn2", nullptr},
                      HostileScene{"HostileTimes.zn2", "[AnimationLength]"}),
    [](const ::testing::TestParamInfo<HostileScene> &info) {
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

TEST_F(SceneFile, HostileFilesLeaveSoundState) {
  {
    Held<ZnSceneNode> scene(LoadSceneFile(zntest::dataDir() / "HostileCamera.zn2"));
    ASSERT_NE(scene, nullptr);
    // A transform node named "Camera" is no camera.
    ZnCameraNode *camera = ZnContext::GetDefaultCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetClassId(), 1792u);
  }
  {
    zntest::LogCapture log;
    Held<ZnSceneNode> scene(LoadSceneFile(zntest::dataDir() / "HostileLateNodes.zn2"));
    ASSERT_NE(scene, nullptr);
    ZnInterpolator *sorting = z3test::Sorting(*scene);
    // The key's order, then the nodes the file made after it, each once.
    std::string expected = "L69";
    for (int i = 0; i < 69; ++i)
      expected += " L" + std::to_string(i);
    EXPECT_EQ(Names(KeyArray(sorting->Get(0))), expected + " Late nodes Camera");
  }
  {
    zntest::LogCapture log;
    ZnContext::GetTimeMgr()->SetRange(0, 1000);
    Held<ZnSceneNode> scene(LoadSceneFile(zntest::dataDir() / "HostileTimes.zn2"));
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(ZnContext::GetTimeMgr()->GetRangeMax(), 10000.0f);
    EXPECT_EQ(zntest::keyTimes(z3test::Sorting(*scene)), "40");
    CEBRegistry::Clear("AnimationLength", 0);
  }
}

} // namespace
