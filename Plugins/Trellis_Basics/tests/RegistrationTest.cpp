// The plug-in's class table as the repository sees it after the program's
// plug-in load.
#include "BasicsKit.h"

#include <Trellis.h>

#include "CEBFactory.h"
#include "CEBRepository.h"
#include "CUIFormLoader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One repository row as expected: its id, its class and popular names, whether it is a visualizer
// entry, and its ancestor ids from the root down to the class's own id.
struct ExpectedClass {
  uint32_t id;
  const char *className;
  const char *popularName;
  bool visualizer;
  std::vector<uint32_t> ancestors;
};

// The rows in the order the plug-in registers them, from the property dialog on.
const ExpectedClass kClasses[] = {
    {216, "ZnxPropertyDialog", "Property dialog", false, {100, 100, 216}},
    {163, "ZnxImageVisualizer", "Image visualizer", true, {100, 99, 163}},
    {217, "ZnxNodeVisualizer", "Node visualizer", true, {100, 99, 217}},
    {179, "ZnxResourceVisualizer", "Resource visualizer", true, {100, 99, 179}},
    {188, "ZnxShaderVisualizer", "Resource visualizer", true, {100, 99, 188}},
    {194, "ZnxSoundVisualizer", "Sound visualizer", true, {100, 99, 194}},
    {200, "ZnxSurfaceVisualizer", "Surface visualizer", true, {100, 99, 200}},
    {218, "ZnxRecordSheet", "Gradient sheet", false, {100, 100, 102, 218}},
};

// Reads a whole stream as text. The buffer is sized by the stream and then cut to the count that
// Read returns.
std::string Text(CEBStream *stream) {
  std::string text(stream->GetSize(), '\0');
  text.resize(stream->Read(text.data(), static_cast<int32_t>(text.size())));
  return text.c_str(); // a text stream may end with its terminating zero
}

TEST(Registration, EightEntriesInTableOrder) {
  CEBPtrArray<CEBRepositoryEntry> *entries = CEBRepository::GetEntries();
  // The plug-in's first row is found by the dialog's id 216, since rows of other plug-ins may come
  // before it. A result of -1 means the row is missing.
  const int32_t first = [&] {
    for (int32_t i = 0; i < entries->GetSize(); ++i)
      if (entries->GetAt(i)->GetClassId() == 216)
        return i;
    return -1;
  }();
  ASSERT_GE(first, 0);
  // All eight rows must fit after the first one, so that every GetAt below stays in range.
  ASSERT_LE(first + 8, entries->GetSize());
  for (int32_t i = 0; i < 8; ++i) {
    const ExpectedClass &expected = kClasses[i];
    CEBRepositoryEntry *entry = entries->GetAt(first + i);
    SCOPED_TRACE(expected.className);
    EXPECT_EQ(entry->GetClassId(), expected.id);
    EXPECT_EQ(entry->GetClassNameA(), expected.className);
    EXPECT_EQ(entry->GetPopularName(), expected.popularName);
    EXPECT_EQ(entry->GetResourceName(), "");
    EXPECT_NE(entry->GetFactory(), nullptr);
    // Visualizers are registered as visualizer entries; the dialog and the sheet are registered as
    // component entries.
    if (expected.visualizer)
      EXPECT_NE(dynamic_cast<CUIVisualizerEntry *>(entry), nullptr);
    else
      EXPECT_NE(dynamic_cast<CUIComponentEntry *>(entry), nullptr);
    std::vector<uint32_t> ancestors;
    const CEBArray<uint32_t> *chain = entry->GetAncestors();
    for (int32_t a = 0; a < chain->GetSize(); ++a)
      ancestors.push_back(*const_cast<CEBArray<uint32_t> *>(chain)->GetAt(a));
    EXPECT_EQ(ancestors, expected.ancestors);
  }
}

TEST(Registration, DefaultTextsOfTheDialogAndTheSheet) {
  // The dialog has its own default text. The sheet shares the component's default stream, and each
  // visualizer shares the repository's empty stream, both compared by address.
  EXPECT_EQ(Text(CEBRepository::GetEntry(216)->GetDefaultStream()),
            "Name { \"\" } Caption { \"\" } Flags { 0 } UIComponents {}");
  EXPECT_EQ(CEBRepository::GetEntry(218)->GetDefaultStream(), &CUIComponent::m_DefaultStream);
  for (uint32_t id : {163u, 217u, 179u, 188u, 194u, 200u})
    EXPECT_EQ(CEBRepository::GetEntry(id)->GetDefaultStream(), &CEBRepositoryEntry::m_EmptyStream) << id;
}

TEST(Registration, BaseClassesAndUnknownIdsAreNotMade) {
  // The plug-in's factory makes none of the base ids 99, 100 and 102. It also makes nothing for id
  // 0, or for 219, which is one past the highest row, 218.
  CEBFactory *factory = CEBRepository::GetEntry(216)->GetFactory();
  ASSERT_NE(factory, nullptr);
  for (uint32_t id : {99u, 100u, 102u, 0u, 219u})
    EXPECT_EQ(factory->CreateObject(id), nullptr) << id;
  // Through the repository, the base ids 99 and 100 make no instance either.
  EXPECT_EQ(CEBRepository::CreateInstance(99, nullptr, 0), nullptr);
  EXPECT_EQ(CEBRepository::CreateInstance(100, nullptr, 0), nullptr);
}

TEST(Registration, BuiltWidgetClassesReachTheFormLoader) {
  const QStringList registered = CUIFormLoader::GetKeys();
  for (const char *key : {"ZnxMainWindow", "ZnxDialog", "ZnxVDockArea", "ZnxHDockArea", "ZnxFileChooser"}) {
    EXPECT_TRUE(registered.contains(QLatin1String(key))) << key;
    // All of these classes except the file chooser are containers for the loader.
    EXPECT_EQ(CUIFormLoader::IsContainer(QLatin1String(key)), QLatin1String(key) != QLatin1String("ZnxFileChooser"))
        << key;
  }
  // A class no row makes is left to its stand-in in the form.
  EXPECT_FALSE(registered.contains(QStringLiteral("ZnxFutureView")));
  // The track view is registered like the other built classes.
  EXPECT_TRUE(registered.contains(QStringLiteral("ZnxTrackView")));
}

} // namespace
