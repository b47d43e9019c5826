// Scenes of the old format version "1.0": the head check, the conversion of
// resources, node classes and keys, and damaged files that leave nothing
// behind.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "ZnKernel.h"
#include "ZnSceneLoaderEntry.h"
#include "Zinkraft3Kit.h"
#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

namespace {

using zntest::Held;

// 2062 is 0x80E, the ZnxScene10Loader row of the plug-in's class table.
constexpr uint32_t kLoaderId = 2062;

// Returns the names of the direct children in sibling order, joined by single spaces. A node with
// no children gives an empty string; one with children Camera and Layer gives "Camera Layer".
std::string ChildNames(ZnNode *node) {
  std::string names;
  for (ZnNode *child = node->GetFirstChild(); child; child = child->GetNext())
    names += (names.empty() ? "" : " ") + std::string(child->GetName().GetView());
  return names;
}

// Returns the first direct child with exactly that name, or nullptr. Grandchildren are not
// searched.
ZnNode *ChildNamed(ZnNode *node, const char *name) {
  for (ZnNode *child = node->GetFirstChild(); child; child = child->GetNext())
    if (child->GetName().GetView() == std::string_view(name))
      return child;
  return nullptr;
}

// The object a reference key holds.
template <class T> T *KeyObject(ZnKeyframe *key) {
  // A reference key's data is a slot that holds a CEBFactoryObject pointer. That pointer is read
  // and cast to T, so a null key or an object of another type gives nullptr.
  return key ? dynamic_cast<T *>(*static_cast<CEBFactoryObject **>(key->GetData())) : nullptr;
}

std::array<double, 3> KeyValue(ZnKeyframe *key) {
  // Zero-filled, so a missing key, or one holding other than three values, compares as (0, 0, 0).
  std::array<double, 3> value{};
  if (key && key->GetCount() == 3)
    std::memcpy(value.data(), key->GetData(), sizeof value);
  return value;
}

// Each key of the channel as "time kind (x, y, z)".
std::string KeyList(ZnInterpolator *channel) {
  // A null channel, or one with no keys, gives an empty string. The kind is the key's parameter
  // 1792 read as an integer, and keys are joined by "; ", as in "0 3 (1.5, 0.5, 1); 480 2 (2, 2,
  // 1)".
  std::string text;
  for (ZnKeyframeItem *item = channel ? channel->GetKeyframeList()->GetHeadItem() : nullptr; item;
       item = item->GetNextItem()) {
    ZnKeyframe *key = item->GetO();
    const std::array<double, 3> v = KeyValue(key);
    char line[128];
    std::snprintf(line, sizeof line, "%s%g %d (%g, %g, %g)", text.empty() ? "" : "; ", double(key->GetFrame()),
                  int(reinterpret_cast<uintptr_t>(key->GetParameter(1792))), v[0], v[1], v[2]);
    text += line;
  }
  return text;
}

// Each test loads through a fresh loader into the kernel's current scene. The fixture saves and
// restores that scene and releases the shaders and images the loads leave behind.
class Scene10 : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(z3test::Context().makeCurrent());
    // Static, so the image plug-in is loaded once per process however many tests run.
    static const bool loaded = zntest::loadPlugin("Lumen_Images");
    ASSERT_TRUE(loaded);
    // The resource paths in the scene files are relative. With the open directory set to the temp
    // folder, the image checks below expect them under dir.dir().
    CEBRegistry::Setstr("SceneOpenDirectory", 3, CEBString(dir.dir().c_str()));
    // A 4 by 2 binary PPM: the header plus 24 bytes, which is 3 bytes for each of the 8 pixels.
    dir.write("bg/sky.ppm", "P6\n4 2\n255\n" + std::string(24, '\x40'));
    // Kept with an extra reference so that it outlives the loads that replace the current scene
    // and can be restored in TearDown.
    before = ZnContext::GetSceneNode();
    if (before)
      before->AddRef();
  }
  void TearDown() override {
    ZnContext::SetSceneNode(before);
    if (before)
      before->Release();
    CEBRegistry::Clear("SceneOpenDirectory", 3);
    // Only objects named the way these loads name them are released, so shaders and images made
    // elsewhere stay alive.
    for (ZnShader *shader : Live<ZnShader>())
      if (Made(shader))
        shader->Release();
    for (ZnImage *image : Live<ZnImage>())
      if (Made(image))
        image->Release();
  }

  // Copies the kernel's live array of T into a vector, so the caller walks a snapshot taken before
  // any release.
  template <class T> static std::vector<T *> Live() {
    std::vector<T *> all;
    const CEBPtrArray<T> *live = T::GetArray();
    for (int32_t i = 0; i < live->GetSize(); ++i)
      all.push_back(live->GetAt(i));
    return all;
  }
  // Returns true for names that begin with "Sky" (rfind at position 0 is a prefix test) or with
  // the temp folder's path, as in dir.dir() + "bg/sky.ppm".
  bool Made(CEBFactoryObject *object) const {
    const std::string name(object->GetName().GetView());
    return name.rfind("Sky", 0) == 0 || name.find(dir.dir()) == 0;
  }

  // Makes a new loader for each call, released by Held on return. It uses EXPECT rather than
  // ASSERT because the function returns a value; a missing loader then makes it return false.
  bool Load(const std::filesystem::path &path) {
    Held<ZnSceneLoader> loader(zntest::newKitObject<ZnSceneLoader>(kLoaderId));
    EXPECT_NE(loader, nullptr);
    return loader && loader->Load(CEBString(path.string().c_str()), nullptr);
  }

  zntest::TempDir dir;
  ZnSceneNode *before = nullptr;
};

// Supports judges the file's contents. The first case shows that the tag and type match without
// regard to case, and only version "1.0" is taken. Cut-off, empty and binary heads are refused,
// and so is a missing file. Every case rewrites the same file.
TEST_F(Scene10, TheHeadDecidesWhichFilesTheLoaderTakes) {
  auto *entry = dynamic_cast<ZnSceneLoaderEntry *>(CEBRepository::GetEntry(kLoaderId));
  ASSERT_NE(entry, nullptr);
  struct Case {
    const char *text;
    bool taken;
  } cases[] = {
      {"ZINKRAFT { Type { \"scene\" } Version { \"1.0\" } Resources { } }", true},
      {"Zinkraft { Type { \"Scene\" } Version { \"2.0\" } }", false},
      {"Zinkraft { Type { \"Scene\" } Version { \"3.0\" } }", false},
      {"Zinkraft { Type { \"Fragment\" } Version { \"1.0\" } }", false},
      {"Other { Type { \"Scene\" } Version { \"1.0\" } }", false},
      {"Zinkraft { Type { \"Scene\" } Vers", false},
      {"", false},
      {"\x89PNG\r\n\x1a\n\0\0\0", false},
  };
  for (const Case &c : cases) {
    const auto path = dir.write("head.zn2", c.text);
    EXPECT_EQ(entry->Supports(CEBString(path.string().c_str())), c.taken) << c.text;
  }
  EXPECT_FALSE(entry->Supports(CEBString(dir.file("missing.zn2").string().c_str())));
  // The scene manager finds it by the file alone, whatever its name.
  Held<ZnSceneLoader> chosen(ZnContext::GetSceneMgr()->GetLoader(
      CEBString(dir.write("old.scene", cases[0].text).string().c_str()), ZnSceneMgr::m_NoCacheFlag));
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetClassId(), kLoaderId);
}

// 2048, 2050, 2056 and 2053 are the ids of the scene, texture cell shader, dummy and animation
// cell rows in the plug-in's class table.
TEST_F(Scene10, AnOldSceneBecomesTheCurrentSceneOfTodaysClasses) {
  ASSERT_TRUE(Load(zntest::dataDir() / "Scene10.zn2"));
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(std::string(scene->GetName().GetView()), "Old scene");
  EXPECT_EQ(scene->GetClassId(), 2048u);
  EXPECT_EQ(ChildNames(scene), "Camera Layer");
  EXPECT_EQ(ChildNamed(scene, "Camera")->GetClassId(), 1792u);
  ZnNode *layer = ChildNamed(scene, "Layer");
  ASSERT_NE(layer, nullptr);
  // The grid goes with its subtree, the unknown class too.
  EXPECT_EQ(ChildNames(layer), "Mover Hero (2)");

  // The image resource: a file image named by its absolute path, shown by a
  // shader of the resource's name.
  const std::string imagePath = dir.dir() + "bg/sky.ppm";
  ZnShader *sky = nullptr;
  for (ZnShader *shader : Live<ZnShader>())
    if (shader->GetName().GetView() == std::string_view("Sky"))
      sky = shader;
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->GetClassId(), 2050u);
  // At time 0, the shader's channel 1805 holds a reference key to the image it shows.
  auto *image = KeyObject<ZnImage>(sky->GetRecord().Find(1805)->Get(0.0f));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(std::string(image->GetName().GetView()), imagePath);
  EXPECT_EQ(image->GetClassId(), 1818u);
  EXPECT_NE(image->GetSurface(), nullptr);

  // Frame 10 at 25 frames a second, kind 2 + 1.
  ZnNode *mover = ChildNamed(layer, "Mover");
  ASSERT_EQ(mover->GetClassId(), 2056u);
  // 10 frames at 25 a second is 0.4 s, which is 400 in the range's thousandths. The kind 2 + 1 is
  // the parameter value 3 checked below.
  ZnKeyframe *key = mover->GetRecord().Find(1792)->Get(400.0f);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(KeyValue(key), (std::array<double, 3>{1.5, -2, 0}));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(key->GetParameter(1792)), 3u);
  EXPECT_EQ(KeyValue(mover->GetRecord().Find(1793)->Get(0.0f)), (std::array<double, 3>{0, 0, 90}));
  EXPECT_EQ(KeyList(mover->GetRecord().Find(1794)), "200 2 (2, 3, 1)");

  // The cell: a dummy with the motion holds the cell, scaled, and after it
  // the old children. Names are unique: the dummy, named after the cell,
  // gets a number.
  ZnNode *hero = ChildNamed(layer, "Hero (2)");
  ASSERT_EQ(hero->GetClassId(), 2056u);
  EXPECT_EQ(KeyValue(hero->GetRecord().Find(1792)->Get(0.0f)), (std::array<double, 3>{1, 2, 0}));
  EXPECT_EQ(KeyList(hero->GetRecord().Find(1793)), "800 1 (0, 0, 45)");
  // A scale key at 0 of kind 3, and one of kind 2 at 480, which is frame 12 at 25 frames a second.
  EXPECT_EQ(KeyList(hero->GetRecord().Find(1794)), "0 3 (1.5, 0.5, 1); 480 2 (2, 2, 1)");
  EXPECT_EQ(ChildNames(hero), "Hero Arm Back");
  ZnNode *cell = hero->GetFirstChild();
  EXPECT_EQ(cell->GetClassId(), 2053u);
  EXPECT_EQ(KeyValue(cell->GetRecord().Find(1794)->Get(0.0f)), (std::array<double, 3>{0.64, 0.64, 1.0}));
  EXPECT_EQ(KeyObject<ZnShader>(cell->GetRecord().Find(1798)->Get(40.0f)), sky);
  // The old children follow the cell; here the first one is of the dummy class.
  EXPECT_EQ(cell->GetNext()->GetClassId(), 2056u);
}

// The string_view literal keeps the NUL inside the file's text. The name is cut to "A" at the NUL.
// The cell inside the dummy keeps "A", so the dummy named after it is numbered "A (2)".
TEST_F(Scene10, ANameWithANulByteIsCutThereAndTheCellsDummyNumbered) {
  using namespace std::string_view_literals;
  const auto path = dir.write("nul.zn2", "Zinkraft { Type { \"Scene\" } Version { \"1.0\" } Resources { } "
                                         "ZnSceneNode { Name { \"S\" } Flags { 0 } "
                                         "ZnxAnimationCell { Name { \"A\0B\" } Record { } } } }"sv);
  ASSERT_TRUE(Load(path));
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(ChildNames(scene), "A (2)");
  EXPECT_EQ(ChildNames(scene->GetFirstChild()), "A");
}

// The old program wrote Windows-1252: names and paths are read into the
// program's UTF-8, so they are shown and drawn as they were typed, the file
// is found under its UTF-8 name and the cell's texture by its shader's name.
TEST_F(Scene10, NamesAndPathsAreReadFromWindows1252) {
  // The picture is written under the folder name's UTF-8 bytes, while the scene file names it in
  // Windows-1252. The file is therefore found only if the path is converted before it is opened.
  dir.write("b\xC3\xBCro/sky.ppm", "P6\n4 2\n255\n" + std::string(24, '\x40'));
  const auto path = dir.write("cp1252.zn2", "Zinkraft { Type { \"Scene\" } Version { \"1.0\" } Resources { "
                                            "ZnStaticImageFromFile { Name { \"Sky \x80\" } Record { "
                                            "Pathname { \"b\xFCro\\sky.ppm\" } W { 4 } H { 2 } } } } "
                                            "ZnSceneNode { Name { \"Sc\xE8ne\" } Flags { 0 } "
                                            "Znx2DCamera { Name { \"Kamera \x93\xE4\x94\" } Zoom { 1 } } "
                                            "ZnxAnimationCell { Name { \"H\xE9ros\" } Record { Texture { "
                                            "Keyframe { 0, 0, 0, 0, 0, \"Sky \x80\" } } } } } }");
  ASSERT_TRUE(Load(path));
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(std::string(scene->GetName().GetView()), "Sc\xC3\xA8ne");
  EXPECT_EQ(ChildNames(scene), "Kamera \xE2\x80\x9C\xC3\xA4\xE2\x80\x9D H\xC3\xA9ros (2)");
  ZnNode *hero = ChildNamed(scene, "H\xC3\xA9ros (2)");
  ASSERT_NE(hero, nullptr);
  // The dummy's first child is the cell. Its texture key at time 0 must refer to the shader, which
  // is found by its converted name.
  auto *shader = KeyObject<ZnShader>(hero->GetFirstChild()->GetRecord().Find(1798)->Get(0.0f));
  ASSERT_NE(shader, nullptr) << "the texture's shader is found by its name";
  EXPECT_EQ(std::string(shader->GetName().GetView()), "Sky \xE2\x82\xAC");
  auto *image = KeyObject<ZnImage>(shader->GetRecord().Find(1805)->Get(0.0f));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(std::string(image->GetName().GetView()), dir.dir() + "b\xC3\xBCro/sky.ppm");
  EXPECT_NE(image->GetSurface(), nullptr) << "the picture is read from its file";
}

// Each damaged file must be refused and must log exactly one message naming bad.zn2. It must also
// leave the current scene and the counts of live shaders, images and factory objects as they were.
TEST_F(Scene10, DamagedFilesAreRefusedAndLeaveTheKernelsListsAsTheyWere) {
  const std::string head = "Zinkraft { Type { \"Scene\" } Version { \"1.0\" } Resources { "
                           "ZnStaticImageFromFile { Name { \"Sky\" } Record { Pathname { \"bg\\sky.ppm\" } "
                           "W { 4 } H { 2 } } } } ";
  const std::string cell = "ZnxAnimationCell { Name { \"Hero\" } Record { Translation { ";
  const std::string scene = "ZnSceneNode { Name { \"S\" } Flags { 0 } ";
  struct Case {
    const char *what;
    std::string text;
  } cases[] = {
      {"short array", head + scene + cell + "Keyframe { 0, 1, 0, 0, 0, 1, 2 } } } } } }"},
      {"NaN frame", head + scene + cell + "Keyframe { nan, 1, 0, 0, 0, 1, 2, 0 } } } } } }"},
      {"huge frame", head + scene + cell + "Keyframe { 1e300, 1, 0, 0, 0, 1, 2, 0 } } } } } }"},
      {"huge kind", head + scene + cell + "Keyframe { 1, 1e300, 0, 0, 0, 1, 2, 0 } } } } } }"},
      {"no record", head + scene + "ZnxDummy { Name { \"D\" } } } }"},
      {"scene below the top", head + scene + "ZnLayerNode { Name { \"L\" } F { 0 } " + scene + "} } } }"},
      {"camera at the top", head + "Znx2DCamera { Name { \"C\" } Z { 0 } } }"},
      {"resource without record", "Zinkraft { Type { \"Scene\" } Version { \"1.0\" } Resources { "
                                  "ZnStaticImageFromFile { Name { \"Sky\" } } } }"},
      {"no resources", "Zinkraft { Type { \"Scene\" } Version { \"1.0\" } }"},
      {"no scene", head + "}"},
      {"no scene, only a node it skips", head + "ZnxGrid { Name { \"G\" } } }"},
      {"truncated", head + scene + "ZnLayerNode { Name { \"L\" } F { 0 } ZnxDummy { Name { \"D\" } Rec"},
      {"empty", ""},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16)},
      {"version 2.0", "Zinkraft { Type { \"Scene\" } Version { \"2.0\" } Resources { } }"},
  };
  // The picture's format loader is made at its first use and kept.
  EXPECT_FALSE(Load(dir.write("bad.zn2", cases[0].text)));
  // The baselines are taken after the first refused load, which has already made the picture's
  // format loader, so that object is part of the count.
  const std::size_t shaders = Live<ZnShader>().size(), images = Live<ZnImage>().size();
  const int32_t objects = CEBFactoryObject::GetArray()->GetSize();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    zntest::LogCapture log;
    // Every case overwrites the same bad.zn2, so the log count is matched against that file name
    // for each case.
    EXPECT_FALSE(Load(dir.write("bad.zn2", c.text)));
    EXPECT_EQ(Live<ZnShader>().size(), shaders);
    EXPECT_EQ(Live<ZnImage>().size(), images);
    EXPECT_EQ(CEBFactoryObject::GetArray()->GetSize(), objects);
    EXPECT_EQ(ZnContext::GetSceneNode(), before);
    EXPECT_EQ(log.count(0, "bad.zn2]"), 1);
  }
  // A file that does not exist is refused as well.
  EXPECT_FALSE(Load(dir.file("missing.zn2")));
}

} // namespace
