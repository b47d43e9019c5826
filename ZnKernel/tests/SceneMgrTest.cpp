/*
 * Tests the scene manager's choice of loaders among formats registered through the repository.
 * FormatFactory creates TestFormat loaders for three class ids and registers TestFormatEntry
 * entries that accept ".tst" paths when told to. Entries and loaders write what they were asked,
 * loaded or saved into the global g_Script and return its result, so each test steers outcomes
 * through that one object, which SetUp resets. The tests cover how the manager tracks registered
 * entries, its log messages on failed loads and saves, caching of loaders, the resolving of
 * relative paths, and the skipping of cached loaders whose class is gone.
 */
#include "KernelFixture.h"
#include "kit/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using zntest::LogCapture;
using zntest::TempDir;

// The class ids the factory answers; any other id gets no loader.
enum : uint32_t { FormatClass = 0x7E48, RefusingClass = 0x7E49, LaterFormatClass = 0x7E4A };

// A format that accepts ".tst" files (or none) and answers loads and saves
// as told.
struct Script {
  // Records every path in the order it was asked, including the paths that entries refuse.
  std::vector<std::string> asked; // paths that the entries were asked about
  std::string loadedPath, savedPath;
  ZnNode *node = nullptr;
  // The value every Load and Save returns; tests set it to false to script a failure.
  bool result = true;
};
// Shared by all tests, so SetUp replaces it with a fresh Script before each one.
Script g_Script;

class TestFormat : public ZnSceneLoader {
public:
  explicit TestFormat(uint32_t id) : m_Id(id) {}
  // Reports the id the loader was created with, so tests can tell which registered class supplied
  // it.
  uint32_t GetClassId() override { return m_Id; }
  // Records the path and node it was given and returns the scripted result without touching the
  // node.
  bool Load(CEBString path, ZnNode *node) override {
    g_Script.loadedPath = std::string(path.GetView());
    g_Script.node = node;
    return g_Script.result;
  }
  bool Save(CEBString path, ZnNode *node) override {
    g_Script.savedPath = std::string(path.GetView());
    g_Script.node = node;
    return g_Script.result;
  }

private:
  uint32_t m_Id;
};

class TestFormatEntry : public ZnSceneLoaderEntry {
public:
  TestFormatEntry(uint32_t id, const char *name, bool accepts)
      : ZnSceneLoaderEntry(id, name, "Test format", "", "Test files (*.tst)|*.tst|"), m_Accepts(accepts) {}
  // Every path is recorded before it is judged. The path needs more than four characters, so
  // "a.tst" (5) is accepted and ".tst" (4) is not.
  bool Supports(CEBString path) override {
    const std::string text(path.GetView());
    g_Script.asked.push_back(text);
    return m_Accepts && text.size() > 4 && text.compare(text.size() - 4, 4, ".tst") == 0;
  }

private:
  bool m_Accepts;
};

class FormatFactory : public CEBFactory {
public:
  // Only the three known ids yield a loader; it is returned with one AddRef already taken.
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    if (classId != FormatClass && classId != RefusingClass && classId != LaterFormatClass)
      return nullptr;
    auto *loader = new TestFormat(classId);
    loader->AddRef();
    return loader;
  }
  bool RegisterEntries() override { return true; }
  // Creates and registers one entry for the class id and returns whether the repository accepted
  // it.
  bool Register(uint32_t id, const char *name, bool accepts) {
    auto *entry = new TestFormatEntry(id, name, accepts);
    *entry << 100 << 251 << id;
    return ebRegisterEntry(this, entry);
  }
};

class SceneMgrTest : public KernelTest {
protected:
  // The factory takes one reference here and TearDown releases it before the kernel is torn down.
  void SetUp() override {
    KernelTest::SetUp();
    g_Script = Script();
    factory = new FormatFactory;
    factory->AddRef();
    mgr = ZnContext::GetSceneMgr();
  }
  void TearDown() override {
    factory->Release();
    KernelTest::TearDown();
  }
  FormatFactory *factory = nullptr;
  ZnSceneMgr *mgr = nullptr;
  // A temporary folder for the files that the load tests need.
  TempDir dir;
};

// The manager's entry list grows with each registration, and its last entry is the last one
// registered; unregistering everything in the repository empties it.
TEST_F(SceneMgrTest, FollowsTheRegisteredFormats) {
  const int32_t before = mgr->GetEntryArray()->GetSize();
  ASSERT_TRUE(factory->Register(RefusingClass, "Refusing", false));
  ASSERT_TRUE(factory->Register(FormatClass, "Format", true));
  ASSERT_EQ(mgr->GetEntryArray()->GetSize(), before + 2);
  EXPECT_EQ(mgr->GetEntryArray()->GetLast()->GetClassId(), FormatClass);
  EXPECT_EQ(std::string(mgr->GetEntryArray()->GetLast()->GetFilter().GetView()), "Test files (*.tst)|*.tst|");
  CEBRepository::UnRegisterAll();
  EXPECT_EQ(mgr->GetEntryArray()->GetSize(), 0);
}

TEST_F(SceneMgrTest, LoadMessages) {
  ASSERT_TRUE(factory->Register(RefusingClass, "Refusing", false));
  LogCapture log;
  const std::string missing = dir.dir() + "missing.tst";
  EXPECT_FALSE(mgr->Load(missing.c_str(), nullptr));
  EXPECT_TRUE(log.contains("[" + missing + "] does not exist", EB_LOG_WARNING)) << log.all();
  // The file's existence is checked before any entry is consulted.
  EXPECT_TRUE(g_Script.asked.empty()) << "no entry is asked about a missing file";

  const std::string scene = dir.write("scene.tst", "x").string();
  EXPECT_FALSE(mgr->Load(scene.c_str(), nullptr));
  const std::string count = std::to_string(mgr->GetEntryArray()->GetSize());
  // The file exists but the only entry refuses it, so the warning reports how many loaders were
  // tried.
  EXPECT_TRUE(log.contains("Could not find appropriate loader for [" + scene + "] out of [" + count + "] loaders",
                           EB_LOG_WARNING))
      << log.all();

  ASSERT_TRUE(factory->Register(FormatClass, "Format", true));
  zntest::Held<zntest::TestObject> anything(zntest::newTestObject("x"));
  // Never dereferenced; it only shows that the manager hands the node to the loader unchanged.
  auto *node = reinterpret_cast<ZnNode *>(0x1234); // handed through untouched
  EXPECT_TRUE(mgr->Load(scene.c_str(), node));
  EXPECT_EQ(g_Script.loadedPath, scene);
  EXPECT_EQ(g_Script.node, node);
  g_Script.result = false;
  log.clear();
  EXPECT_FALSE(mgr->Load(scene.c_str(), nullptr));
  // The error names the entry by its description, "Test format".
  EXPECT_TRUE(log.contains("[Test format] could not load [" + scene + "]", EB_LOG_ERROR)) << log.all();
}

TEST_F(SceneMgrTest, SaveGoesThroughTheLoaderOfTheClass) {
  ASSERT_TRUE(factory->Register(FormatClass, "Format", true));
  LogCapture log;
  const std::string path = dir.dir() + "out.obj";
  // No entry has this class id, so Save fails without logging.
  EXPECT_FALSE(mgr->Save(path.c_str(), nullptr, 0x7EFF));
  EXPECT_EQ(log.count(), 0) << "an unknown class fails silently";
  EXPECT_TRUE(mgr->Save(path.c_str(), nullptr, FormatClass));
  EXPECT_EQ(g_Script.savedPath, path);
  g_Script.result = false;
  EXPECT_FALSE(mgr->Save(path.c_str(), nullptr, FormatClass));
  EXPECT_TRUE(log.contains("[Test format] could not save [" + path + "]", EB_LOG_ERROR)) << log.all();
}

// With 0 or 2 as the second argument the test expects the one cached loader back; with 1 it
// expects a new loader that is not added to the cache and that the caller holds.
TEST_F(SceneMgrTest, LoadersAreCachedUnlessAskedForAFreshOne) {
  ASSERT_TRUE(factory->Register(FormatClass, "Format", true));
  ZnSceneLoader *first = mgr->GetLoader(FormatClass, 2);
  ASSERT_NE(first, nullptr);
  const int32_t cached = mgr->GetLoaderArray()->GetSize();
  EXPECT_EQ(mgr->GetLoader(FormatClass, 2), first);
  // A lookup by path reuses the cached loader because its entry accepts the path.
  EXPECT_EQ(mgr->GetLoader("/somewhere/a.tst", 0), first) << "the cached loader's entry accepts it";
  zntest::Held<ZnSceneLoader> fresh(mgr->GetLoader(FormatClass, 1));
  zntest::Held<ZnSceneLoader> another(mgr->GetLoader("/somewhere/a.tst", 1));
  ASSERT_TRUE(fresh && another);
  EXPECT_NE(fresh.get(), first);
  EXPECT_NE(another.get(), first);
  EXPECT_NE(another.get(), fresh.get());
  EXPECT_EQ(mgr->GetLoaderArray()->GetSize(), cached) << "fresh loaders are not cached";
  // No entry accepts ".obj", so there is no loader.
  EXPECT_EQ(mgr->GetLoader("/somewhere/a.obj", 0), nullptr);
}

// Relative paths are resolved against the folder of Keystone.dll, and "sub/.." is collapsed before
// any entry sees the path. base ends in a separator, so base + "scene.tst" is a full path.
TEST_F(SceneMgrTest, RelativePathsStartAtTheFoundationLibrarysFolder) {
  ASSERT_TRUE(factory->Register(FormatClass, "Format", true));
  const std::string base(CEBPathConverter::GetModuleDirectory(CEBString("Keystone.dll")).GetView());
  ASSERT_FALSE(base.empty());
  EXPECT_NE(mgr->GetLoader("sub/../scene.tst", 0), nullptr);
  ASSERT_FALSE(g_Script.asked.empty());
  EXPECT_EQ(g_Script.asked.back(), base + "scene.tst");
  // Only a leading '/' makes a path absolute; a colon is just a character.
  EXPECT_EQ(std::string(mgr->ToAbsolute("take:2.tst").GetView()), base + "take:2.tst");
  EXPECT_EQ(std::string(mgr->ToAbsolute("/tmp/x.tst").GetView()), "/tmp/x.tst");
}

// A loader cached before its class was unregistered has no entry to ask:
// it is passed over and a registered format is used.
TEST_F(SceneMgrTest, CachedLoadersOfUnregisteredClassesAreSkipped) {
  ASSERT_TRUE(factory->Register(FormatClass, "Format", true));
  ZnSceneLoader *old = mgr->GetLoader("/x/a.tst", 0);
  ASSERT_NE(old, nullptr);
  CEBRepository::UnRegisterAll();
  // After unregistering, the cached loader is no longer returned for the path.
  EXPECT_EQ(mgr->GetLoader("/x/a.tst", 0), nullptr);
  ASSERT_TRUE(factory->Register(LaterFormatClass, "Later format", true));
  ZnSceneLoader *later = mgr->GetLoader("/x/a.tst", 0);
  ASSERT_NE(later, nullptr);
  // The loader comes from the newly registered class and not from the old cache.
  EXPECT_EQ(later->GetClassId(), LaterFormatClass);
}

} // namespace
