/*
 * Tests CEBFactoryPluginMgr, which loads .znx plug-in libraries and registers their classes in
 * CEBRepository. Loads are checked through the log, the plug-in list and the repository entries of
 * each test plug-in. Refusals are checked through ExpectRefused: exactly one reason warning and
 * one "Could not load plugin" warning, no plug-in or entry left, and the library still mapped only
 * if it was opened. The order of unloading is checked by recording entry removals and log lines in
 * one list. TearDown removes the message box hook and clears its record before the repository
 * fixture tears down.
 */
#include "CEBFactoryPluginMgr.h"
#include "CEBMessageBox.h"
#include "CEBPathConverter.h"
#include "CEBRepository.h"
#include "CEBVersion.h"
#include "RepositoryTestKit.h"
#include "kit/LogCapture.h"
#include "kit/TestKit.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The plug-in folder is given at build time and ends in a separator, since PluginPath appends file
// names to it directly.
const std::string g_Folder = KS_TEST_PLUGIN_DIR;

std::string PluginPath(const char *name) { return g_Folder + name + ".znx"; }

// Makes a folder the working folder for the length of a test.
class WorkingFolder {
public:
  // The old folder is taken before the change and restored in the destructor, so later tests
  // resolve relative paths as before.
  explicit WorkingFolder(const std::string &folder) : m_Old(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingFolder() { std::filesystem::current_path(m_Old); }

private:
  std::filesystem::path m_Old;
};

// Whether the process still has the library loaded.
bool IsLoaded(const std::string &path) {
  // RTLD_NOLOAD returns a handle only when the library is already loaded and never loads it. The
  // handle adds a reference, which dlclose gives back.
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle)
    dlclose(handle);
  return handle != nullptr;
}

// Builds the text "(a, b, c, d)" of the tested library's own version, with lastPartOffset added to
// the last part. For a library at (1, 2, 3, 4), offset 1 gives (1, 2, 3, 5), the version the
// refusal message names for KsTestOtherVersion.
std::string KeystoneVersion(int lastPartOffset) {
  uint32_t v[4] = {};
  // The library is found through the address of one of its own functions, so its path need not be
  // known in advance.
  const CEBString keystone =
      CEBPathConverter::GetModulePathByAddress(reinterpret_cast<const void *>(&CEBVersion::GetVersionByPathName));
  EXPECT_TRUE(CEBVersion::GetVersionByPathName(keystone, v));
  return "(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ", " +
         std::to_string(v[3] + static_cast<uint32_t>(lastPartOffset)) + ")";
}

// The message box hook of a program: counts what it was shown.
struct Shown {
  std::string title, text;
};
std::vector<Shown> g_Shown;
void RecordMessageBox(const CEBString &title, const CEBString &text) {
  // Each title and text is copied into a std::string, so the record stays valid after the
  // CEBString arguments are gone.
  g_Shown.push_back({std::string(title.GetView()), std::string(text.GetView())});
}

class PluginMgrTest : public repotest::RepositoryFixture {
protected:
  // The hook and its record are global, so both are reset before the fixture's own teardown and
  // the next test.
  void TearDown() override {
    CEBMessageBox::SetHook(nullptr);
    g_Shown.clear();
    RepositoryFixture::TearDown();
  }

  // The load must fail with these warnings, and leave nothing registered.
  // A library that was opened stays mapped after it is unloaded, so that
  // objects it made remain callable.
  void ExpectRefused(const std::string &path, const std::string &reason, bool opened = false) {
    zntest::LogCapture log;
    EXPECT_FALSE(CEBFactoryPluginMgr::Load(CEBString(std::string_view(path))));
    EXPECT_EQ(log.count(EB_LOG_WARNING, reason), 1) << log.all();
    EXPECT_EQ(log.count(EB_LOG_WARNING, "Could not load plugin [" + path + "]"), 1) << log.all();
    EXPECT_EQ(CEBFactoryPluginMgr::GetPlugins()->GetSize(), 0);
    EXPECT_EQ(CEBRepository::GetEntries()->GetSize(), 0);
    // opened tells whether the library got as far as being mapped before it was refused.
    EXPECT_EQ(IsLoaded(path), opened);
  }
};

TEST_F(PluginMgrTest, AGoodPluginRegistersItsClasses) {
  const std::string path = PluginPath("KsTestPluginA");
  zntest::LogCapture log;
  // The info line starts with "Plugin [", which LoadAll's test uses to pick out the loads from the
  // log.
  ASSERT_TRUE(CEBFactoryPluginMgr::Load(CEBString(std::string_view(path))));
  EXPECT_EQ(log.count(EB_LOG_INFO, "Plugin [" + path + " loaded"), 1) << log.all();
  EXPECT_EQ(log.count(EB_LOG_WARNING), 0) << log.all();
  EXPECT_EQ(CEBFactoryPluginMgr::GetPlugins()->GetSize(), 1);
  ASSERT_NE(CEBRepository::GetEntry(0x7101), nullptr);
  EXPECT_EQ(CEBRepository::GetEntry(0x7101)->GetClassNameA(), CEBString("KsTestPluginAObject"));
  // The factory lives on in its entries only.
  EXPECT_EQ(CEBRepository::GetEntry(0x7101)->GetFactory()->GetRef(), 2);

  // Made by the plug-in's factory from the entry's default text.
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(0x7101, nullptr, 0));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetName(), CEBString("7"));
  // 0x7102 is registered, yet creating an instance of it gives null.
  EXPECT_EQ(CEBRepository::CreateInstance(0x7102, nullptr, 0), nullptr);
  // Release gives back the reference that CreateInstance handed over.
  object->Release();
}

TEST_F(PluginMgrTest, LoadAllTakesMatchesInSortedOrderIgnoringCase) {
  zntest::LogCapture log;
  // The ? matches one character and the match ignores case, so KsTestPluginA.znx and
  // KsTestPluginB.znx both load, in name order: A, then B.
  ASSERT_TRUE(CEBFactoryPluginMgr::LoadAll(CEBString(std::string_view(g_Folder)), "kstestPLUGIN?.ZNX"));
  std::vector<std::string> loaded;
  for (const auto &m : log.messages())
    if (m.text.rfind("Plugin [", 0) == 0)
      loaded.push_back(m.text);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Plugin [" + PluginPath("KsTestPluginA") + " loaded",
                                              "Plugin [" + PluginPath("KsTestPluginB") + " loaded"}))
      << log.all();
  // Two entries for each of the two plug-ins.
  EXPECT_EQ(CEBRepository::GetEntries()->GetSize(), 4);
}

TEST_F(PluginMgrTest, LoadAllWithoutMatchesSaysNothing) {
  zntest::LogCapture log;
  // Neither a pattern with no match nor a missing folder is an error worth a log line, yet both
  // return false.
  EXPECT_FALSE(CEBFactoryPluginMgr::LoadAll(CEBString(std::string_view(g_Folder)), "*.nothing"));
  EXPECT_FALSE(CEBFactoryPluginMgr::LoadAll("/no/such/folder/", "*.znx"));
  EXPECT_TRUE(log.messages().empty()) << log.all();
}

TEST_F(PluginMgrTest, AFolderWithoutItsSeparatorStillWorks) {
  std::string folder = g_Folder;
  // Drops the trailing separator; LoadAll must still put one between the folder and the file name.
  folder.pop_back();
  EXPECT_TRUE(CEBFactoryPluginMgr::LoadAll(CEBString(std::string_view(folder)), "KsTestPluginB.znx"));
  EXPECT_NE(CEBRepository::GetEntry(0x7201), nullptr);
}

// A name without a folder is the file in the working folder, the one whose
// version was checked, not a library that the system's search would find.
TEST_F(PluginMgrTest, ANameWithoutFolderIsTheFileInTheWorkingFolder) {
  // Lasts only for this test; the destructor restores the previous working folder.
  WorkingFolder plugins(g_Folder);
  zntest::LogCapture log;
  EXPECT_TRUE(CEBFactoryPluginMgr::Load("KsTestPluginA.znx")) << log.all();
  // An empty folder means the working folder.
  EXPECT_TRUE(CEBFactoryPluginMgr::LoadAll("", "KsTestPluginB.znx"));
  EXPECT_EQ(CEBFactoryPluginMgr::GetPlugins()->GetSize(), 2) << log.all();
  EXPECT_NE(CEBRepository::GetEntry(0x7101), nullptr);
  EXPECT_NE(CEBRepository::GetEntry(0x7201), nullptr);
}

TEST_F(PluginMgrTest, UnLoadAllRemovesEntriesFirstThenLibrariesLastLoadedFirst) {
  // One record of both: the entries as they are removed, and what the
  // plug-ins log as their factories and libraries go.
  struct Sequence : CEBBaseSignal<CEBRepositoryEntry *> {
    Sequence() : CEBBaseSignal<CEBRepositoryEntry *>(0) {}
    // Only the class id is recorded, because the order check compares nothing else.
    void Emit(CEBRepositoryEntry *entry) override { events.push_back("entry " + std::to_string(entry->GetClassId())); }
    std::vector<std::string> events;
  } sequence;
  struct LogToSequence : CEBLogSignal {
    explicit LogToSequence(Sequence *s) : CEBLogSignal(0), m_pSequence(s) {}
    void Emit(CEBString text, uint32_t, uintptr_t) override { m_pSequence->events.emplace_back(text.GetView()); }
    Sequence *m_pSequence;
  } logged(&sequence);

  ASSERT_TRUE(CEBFactoryPluginMgr::Load(CEBString(std::string_view(PluginPath("KsTestPluginA")))));
  ASSERT_TRUE(CEBFactoryPluginMgr::Load(CEBString(std::string_view(PluginPath("KsTestPluginB")))));
  // Connected only after both loads, so load messages stay out of the record. Both are
  // disconnected before the checks, so nothing logged later can add to it.
  CEBRepository::OnEntryRemoveConnectSignal(&sequence);
  CEBLog::OnLogConnectSignal(&logged);
  CEBFactoryPluginMgr::UnLoadAll();
  CEBLog::OnLogDisconnectSignalById(logged.GetId());
  CEBRepository::OnEntryRemoveDisconnectSignalById(sequence.GetId());

  // The last loaded plug-in, B, goes first: its entries in reverse order of registration, then its
  // factory. A follows in the same way.
  EXPECT_EQ(sequence.events, (std::vector<std::string>{
                                 "entry " + std::to_string(0x7202),
                                 "entry " + std::to_string(0x7201),
                                 "[KsTestPluginB] factory destroyed",
                                 "entry " + std::to_string(0x7102),
                                 "entry " + std::to_string(0x7101),
                                 "[KsTestPluginA] factory destroyed",
                                 // The libraries stay mapped: their own statics
                                 // go only when the process ends.
                             }));
  EXPECT_EQ(CEBFactoryPluginMgr::GetPlugins()->GetSize(), 0);
  // Unloaded, yet still mapped: objects it made may outlive the unloading.
  EXPECT_TRUE(IsLoaded(PluginPath("KsTestPluginA")));

  CEBFactoryPluginMgr::UnLoadAll(); // a second run finds nothing to do
  EXPECT_EQ(CEBRepository::GetEntries()->GetSize(), 0);
}

TEST_F(PluginMgrTest, AnotherVersionIsRefused) {
  const std::string path = PluginPath("KsTestOtherVersion");
  // The plug-in differs from the library only by 1 in the last part of the version, and even that
  // is refused.
  ExpectRefused(path, "Version of [" + path + "] " + KeystoneVersion(1) +
                          " is not compatible with version of [libKeystone.so] " + KeystoneVersion(0));
}

TEST_F(PluginMgrTest, ALibraryWithoutFactoryIsRefusedAndUnloaded) {
  const std::string path = PluginPath("KsTestNoFactory");
  // The library was opened before the factory check failed, so it stays mapped after being
  // unloaded.
  ExpectRefused(path, "[" + path + "] is not a factory plugin", true);
}

TEST_F(PluginMgrTest, FilesThatAreNoPluginsAreRefused) {
  const std::string notALibrary = PluginPath("KsTestNotALibrary");
  // Neither a file that is not a library nor a missing file gets past the version check, so
  // neither is ever opened.
  ExpectRefused(notALibrary, "Could not get version of [" + notALibrary + "]");
  const std::string missing = g_Folder + "Missing.znx";
  ExpectRefused(missing, "Could not get version of [" + missing + "]");
}

TEST_F(PluginMgrTest, ALibraryThatDoesNotLoadShowsTheSystemText) {
  const std::string path = PluginPath("KsTestUnresolved");
  // With a hook set, the system's load error goes to the hook under the title Error. The logged
  // reason ends at "errorcode: ", and the text naming the missing symbol is in what the hook was
  // shown.
  CEBMessageBox::SetHook(&RecordMessageBox);
  ExpectRefused(path, "Could not load library [" + path + "] errorcode: ");
  ASSERT_EQ(g_Shown.size(), 1u);
  EXPECT_EQ(g_Shown[0].title, "Error");
  EXPECT_NE(g_Shown[0].text.find("ksTestMissingSymbol"), std::string::npos) << g_Shown[0].text;
}

TEST_F(PluginMgrTest, WithoutAHookTheSystemTextGoesToTheLog) {
  const std::string path = PluginPath("KsTestUnresolved");
  zntest::LogCapture log;
  // Without a hook the system text, with the symbol's name, appears in a warning, and the record
  // of shown boxes stays empty.
  EXPECT_FALSE(CEBFactoryPluginMgr::Load(CEBString(std::string_view(path))));
  EXPECT_EQ(log.count(EB_LOG_WARNING, "ksTestMissingSymbol"), 1) << log.all();
  EXPECT_TRUE(g_Shown.empty());
}

TEST_F(PluginMgrTest, LoadAllGoesOnPastFailures) {
  zntest::LogCapture log;
  // *.znx matches all six test files: two load, the other four each give one failure warning, and
  // LoadAll still returns true.
  EXPECT_TRUE(CEBFactoryPluginMgr::LoadAll(CEBString(std::string_view(g_Folder)), "*.znx"));
  EXPECT_EQ(CEBFactoryPluginMgr::GetPlugins()->GetSize(), 2) << log.all();
  EXPECT_EQ(log.count(EB_LOG_WARNING, "Could not load plugin ["), 4) << log.all();
  EXPECT_NE(CEBRepository::GetEntry(0x7101), nullptr);
  EXPECT_NE(CEBRepository::GetEntry(0x7201), nullptr);
}

} // namespace
