// The plug-in's class table as the repository sees it, what its factory
// makes, and the animation-length preference.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CEBFactory.h"
#include "CEBFactoryPlugin.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CUIComponentEntry.h"
#include "CUIVisualizerEntry.h"
#include "CEBDynamicSurfaceLoaderEntry.h"
#include "ZnKernel.h"
#include "Zinkraft3Kit.h"
#include "kit/KernelKit.h"

namespace {

// One entry the plug-in is expected to register: class id, class name, popular name, icon resource
// (empty when the class has none) and the ancestor chain in the order GetAncestors reports it. In
// every row the chain ends with the row's own id in decimal, e.g. 0x800 ends in 2048. Values may
// repeat, as in {100, 100, 2213}, and the comparison keeps both duplicates and order.
struct Row {
  uint32_t id;
  const char *className;
  const char *popularName;
  const char *resourceName;
  std::vector<uint32_t> chain;
};

// The table as the plug-in registers it, in order.
const std::vector<Row> kRows = {
    {0x803, "ZnxSortInterpolator", "Sort interpolator", "", {100, 110, 121, 2063, 2051}},
    {0x80B, "ZnxAVILoader", "AVI", "", {100, 105, 2059}},
    {0x805, "ZnxAnimationCell", "Animationcell", "UI\\Cell_Node.ico", {100, 102, 103, 2053}},
    {0x800, "ZnxZinkraftScene", "Zinkraft scene", "UI\\Scene_Node.ico", {100, 102, 103, 116, 2048}},
    {0x808, "ZnxDummy", "Dummy", "UI\\Dummy_Node.ico", {100, 102, 103, 2056}},
    {0x811, "ZnxText", "Text", "UI\\Text.ico", {100, 102, 103, 2065}},
    {0x80A, "ZnxSWFRenderContext", "SWF render module", "", {100, 122, 2058}},
    {0x806, "ZnxGradientCellShader", "Gradient cell shader", "", {100, 102, 109, 2054}},
    {0x802, "ZnxTextureCellShader", "Texture cell shader", "", {100, 102, 109, 2050}},
    {0x804, "ZnxSortTool", "Object sorting tool", "UI\\Sort_Tool.xpm", {100, 117, 2052}},
    {0x8A5, "ZnxCopyKeyframeTool", "Copy keyframe tool", "", {100, 100, 2213}},
    {0x8A6, "ZnxCopyNodeTool", "Copy node tool", "", {100, 100, 2214}},
    {0x2000806, "ZnxGradientSheet", "Gradient sheet", "", {100, 100, 102, 0x2000806}},
    {0x807, "ZnxRenderDlg", "Render dialog", "", {100, 100, 2055}},
    {0x809, "ZnxSortPopupMenu", "Sort popup menu", "", {100, 100, 2057}},
    {0x2000800, "ZnxZinkraftSceneSheet", "Zinkraft scene sheet", "", {100, 100, 102, 0x2000800}},
    {0x2000805, "ZnxAnimationCellSheet", "Animation cell configure sheet", "", {100, 100, 102, 0x2000805}},
    {0x2000808, "ZnxDummySheet", "Dummy configure sheet", "", {100, 100, 102, 0x2000808}},
    {0x2000715, "ZnxRenderCameraSheet", "Render camera sheet", "", {100, 100, 102, 0x2000715}},
    {0x2000708, "ZnxBlendNodeSheet", "Blend Node configure sheet", "", {100, 100, 102, 0x2000708}},
    {0x2000700, "ZnxPerspectiveCameraSheet", "Camera configure sheet", "", {100, 100, 102, 0x2000700}},
    {0x2000701, "ZnxOrthographicCameraSheet", "Camera configure sheet", "", {100, 100, 102, 0x2000701}},
    {0x2000716, "ZnxEditPerspectiveCameraSheet", "Camera configure sheet", "", {100, 100, 102, 0x2000716}},
    {0x2000717, "ZnxEditOrthographicCameraSheet", "Camera configure sheet", "", {100, 100, 102, 0x2000717}},
    {0x2000702, "ZnxColorNodeSheet", "Color node configure sheet", "", {100, 100, 102, 0x2000702}},
    {0x2000802, "ZnxTextureCellShaderSheet", "Texture cell shader dialog", "", {100, 100, 102, 0x2000802}},
    {0x80D, "ZnxAboutZinkraftDlg", "About Zinkraft dialog", "", {100, 100, 2061}},
    {0x2000811, "ZnxTextSheet", "Text configure sheet", "", {100, 100, 102, 0x2000811}},
    {0x8A4, "ZnxFoldersPrefSheet", "Folders preference sheet", "", {100, 100, 102, 2208, 2212}},
    {0x8A1, "ZnxVisualizationPrefSheet", "Visualization preference sheet", "", {100, 100, 102, 2208, 2209}},
    {0x8A2, "ZnxTimingPrefSheet", "Timing preference sheet", "", {100, 100, 102, 2208, 2210}},
    {0x8A3, "ZnxCompatibilityPrefSheet", "Compatibility preference sheet", "", {100, 100, 102, 2208, 2211}},
    {0x814, "ZnxSelectPopupMenu", "Select popup menu", "", {100, 100, 2068}},
    {0x200073B, "ZnxMaskNodeSheet", "Mask Node configure sheet", "", {100, 100, 102, 0x200073B}},
    {0x80C, "ZnxGradientVisualizer", "Gradient visualizer", "", {100, 99, 2060}},
    {0x815, "ZnxHWRenderContext", "Hidden-window render module", "", {100, 122, 2069}},
    {0x813, "ZnxSvgSceneExporter", "SVG animation", "", {100, 251, 2067}},
    {0x80E, "ZnxScene10Loader", "Zinkraft 1.0 scene", "", {100, 251, 2062}},
};

// Reaches the plug-in's factory through the scene entry 0x800 and returns nullptr when that id is
// not registered, which each caller asserts against. The plug-in's entries are then told apart
// from other plug-ins' by comparing factory pointers.
CEBFactory *PluginFactory() {
  CEBRepositoryEntry *entry = CEBRepository::GetEntry(0x800);
  return entry ? entry->GetFactory() : nullptr;
}

// The filter keeps the repository's order, so the i-th entry this factory registered must match
// row i of kRows. A reordered, missing or extra registration fails here even when every class is
// present.
TEST(Registration, TheRowsStandInTableOrderWithTheirNamesIconsAndChains) {
  const CEBPtrArray<CEBRepositoryEntry> &all = *CEBRepository::GetEntries();
  CEBFactory *factory = PluginFactory();
  ASSERT_NE(factory, nullptr);
  std::vector<CEBRepositoryEntry *> ours;
  for (CEBRepositoryEntry *entry : all)
    if (entry->GetFactory() == factory)
      ours.push_back(entry);
  // Stops before ours[i] is indexed past its end when the counts differ; kRows has 38 rows.
  ASSERT_EQ(ours.size(), kRows.size());
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    SCOPED_TRACE(kRows[i].className);
    CEBRepositoryEntry *entry = ours[i];
    EXPECT_EQ(entry->GetClassId(), kRows[i].id);
    EXPECT_EQ(std::string(entry->GetClassNameA().GetView()), kRows[i].className);
    EXPECT_EQ(std::string(entry->GetPopularName().GetView()), kRows[i].popularName);
    EXPECT_EQ(std::string(entry->GetResourceName().GetView()), kRows[i].resourceName);
    // Rebuilt by index from the entry's ancestor array, so a chain longer or shorter than the
    // row's fails the vector comparison.
    std::vector<uint32_t> chain;
    for (int32_t j = 0; j < entry->GetAncestors()->GetSize(); ++j)
      chain.push_back(*entry->GetAncestors()->GetAt(j));
    EXPECT_EQ(chain, kRows[i].chain);
  }
}

// Each lookup is cast to a concrete entry type, so a row registered as the wrong kind of entry
// gives nullptr here. The scene entry must carry no flags. The tool must refuse an empty node
// array, and the visualizer must refuse a null argument.
TEST(Registration, EachRowHasTheEntryKindItsManagersLookFor) {
  EXPECT_NE(dynamic_cast<ZnInterpolatorEntry *>(CEBRepository::GetEntry(0x803)), nullptr);
  EXPECT_NE(dynamic_cast<CEBDynamicSurfaceLoaderEntry *>(CEBRepository::GetEntry(0x80B)), nullptr);
  auto *scene = dynamic_cast<ZnNodeEntry *>(CEBRepository::GetEntry(0x800));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetFlags(), 0u);
  EXPECT_NE(dynamic_cast<ZnRenderContextEntry *>(CEBRepository::GetEntry(0x80A)), nullptr);
  EXPECT_NE(dynamic_cast<ZnShaderEntry *>(CEBRepository::GetEntry(0x802)), nullptr);
  auto *tool = dynamic_cast<ZnToolEntry *>(CEBRepository::GetEntry(0x804));
  ASSERT_NE(tool, nullptr);
  CEBPtrArray<ZnNode> none;
  EXPECT_FALSE(tool->Supports(&none));
  EXPECT_NE(dynamic_cast<CUIComponentEntry *>(CEBRepository::GetEntry(0x2000800)), nullptr);
  auto *visualizer = dynamic_cast<CUIVisualizerEntry *>(CEBRepository::GetEntry(0x80C));
  ASSERT_NE(visualizer, nullptr);
  EXPECT_FALSE(visualizer->Supports(1, nullptr));
  // IsDerivedFrom answers for members of the chains in kRows: 116 and 2048 are in the scene row's
  // chain, and 2063 is in the sort interpolator's chain.
  EXPECT_TRUE(CEBRepository::GetEntry(0x800)->IsDerivedFrom(116));
  EXPECT_TRUE(CEBRepository::GetEntry(0x800)->IsDerivedFrom(2048));
  EXPECT_TRUE(CEBRepository::GetEntry(0x803)->IsDerivedFrom(2063));
}

TEST(Registration, ThePreferenceSheetsAreListedInTableOrder) {
  // The caller owns the returned array, hence the unique_ptr. Four rows have 2208 in their chain.
  // Their ids 0x8A4, 0x8A1, 0x8A2 and 0x8A3 are 2212, 2209, 2210 and 2211 in decimal, in kRows
  // order, so the result must follow registration order rather than id order.
  std::unique_ptr<CEBPtrArray<CEBRepositoryEntry>> sheets(CEBRepository::GetEntriesDerivedFrom(2208));
  ASSERT_NE(sheets, nullptr);
  std::vector<uint32_t> ids;
  for (CEBRepositoryEntry *entry : *sheets)
    ids.push_back(entry->GetClassId());
  EXPECT_EQ(ids, (std::vector<uint32_t>{2212, 2209, 2210, 2211}));
}

TEST(Registration, TheFactoryMakesOnlyTheClassesWithABody) {
  zntest::Made<ZnSceneNode> scene(0x800);
  ASSERT_TRUE(scene);
  // 2048 is 0x800, the id the scene was made from, just as 2051 below is 0x803.
  EXPECT_EQ(scene->GetClassId(), 2048u);
  // The drawing order has no default text: it is made from its own.
  zntest::Held<ZnInterpolator> order(z3test::ReadInstance<ZnInterpolator>(
      0x803, "Name { \"Sorting\" } LogicalId { 2050 } Input { \"PTRARRAY\", 1 } Output { \"PTRARRAY\", 1 } "
             "KeyframeList { }"));
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->GetClassId(), 2051u);

  CEBFactory *factory = PluginFactory();
  ASSERT_NE(factory, nullptr);
  // The sort tool, its popups and the copy tool bars are made by id too.
  const std::vector<uint32_t> tools = {0x804, 0x809, 0x814, 0x8A5, 0x8A6};
  for (uint32_t id : tools) {
    zntest::Held<CEBFactoryObject> object(factory->CreateObject(id));
    ASSERT_NE(object, nullptr) << std::hex << id;
    EXPECT_EQ(object->GetClassId(), id);
  }
  // Ids without a class, the three classes made by id alone, and every row
  // whose class is still to come.
  std::vector<uint32_t> nothing = {0x801, 0x80F, 0x810, 0x812};
  // Listing an id here only keeps it out of the null check. Of these, only the tools and the
  // sheets are created and compared below; 0x800 and 0x803 are checked above.
  std::vector<uint32_t> made = {0x800, 0x803, 0x80B, 0x807, 0x815, 0x80A, 0x813, 0x80E, 0x802, 0x805, 0x806, 0x808, 0x811};
  made.insert(made.end(), tools.begin(), tools.end());
  // The configure sheets (made without reading anything).
  const std::vector<uint32_t> sheets = {0x2000805, 0x2000808, 0x2000708, 0x200073B, 0x2000702, 0x2000700,
                                        0x2000701, 0x2000716, 0x2000717, 0x2000715, 0x2000800, 0x2000802,
                                        0x8A1,     0x8A2,     0x8A3,     0x8A4,     0x80D,     0x2000806, 0x80C,     0x2000811};
  for (uint32_t id : sheets) {
    zntest::Held<CEBFactoryObject> object(factory->CreateObject(id));
    ASSERT_NE(object, nullptr) << std::hex << id;
    EXPECT_EQ(object->GetClassId(), id);
  }
  made.insert(made.end(), sheets.begin(), sheets.end());
  // Any row missing from made joins the ids expected to give nullptr. With the current lists, all
  // 38 rows are in made, so nothing keeps only its four ids.
  for (const Row &row : kRows)
    if (std::find(made.begin(), made.end(), row.id) == made.end())
      nothing.push_back(row.id);
  for (uint32_t id : nothing)
    EXPECT_EQ(factory->CreateObject(id), nullptr) << std::hex << id;
}

TEST(Registration, RegisteringAgainIsRefusedRowByRow) {
  zntest::LogCapture log;
  CEBFactory *factory = PluginFactory();
  ASSERT_NE(factory, nullptr);
  // Every id is taken by now: each row is refused, the last one too.
  EXPECT_FALSE(factory->RegisterEntries());
  EXPECT_EQ(CEBRepository::GetEntry(0x800)->GetFactory(), factory);
}

// --- "AnimationLength" ----------------------------------------------------------

class AnimationLength : public ::testing::Test {
protected:
  // Each test starts from a 0..1000 range, so the expected ends below come from the preference
  // alone.
  void SetUp() override {
    time = ZnContext::GetTimeMgr();
    ASSERT_NE(time, nullptr);
    time->SetRange(0, 1000);
  }
  // Clears the preference so that a value set in one test does not carry into later tests.
  void TearDown() override { CEBRegistry::Clear("AnimationLength", 0); }
  ZnTimeMgr *time = nullptr;
};

// The length is in seconds and the range is in thousandths: 4.0 gives a maximum of 4000. The
// minimum of 250, set just before, stays.
TEST_F(AnimationLength, ALengthInSecondsMovesTheEndOfTheRangeOnly) {
  time->SetRange(250, 1000);
  CEBRegistry::Setf32("AnimationLength", 0, 4.0f);
  EXPECT_FLOAT_EQ(time->GetRangeMin(), 250.0f);
  EXPECT_FLOAT_EQ(time->GetRangeMax(), 4000.0f);
}

// Loads the plug-in a second time. If that added a second listener to the preference, the single
// Setf32 below would change the range twice and ranges would be 2.
TEST_F(AnimationLength, LoadingThePlugInAgainKeepsOneListener) {
  ASSERT_TRUE(zntest::loadPlugin("Zinkraft3_Basics"));
  int ranges = 0;
  // The callback counts range changes through the int address passed as its data word.
  auto *signal = new CEBSignalF<float, float>([](float, float, uintptr_t data) { ++*reinterpret_cast<int *>(data); },
                                              reinterpret_cast<uintptr_t>(&ranges));
  time->OnRangeChangedConnectSignal(signal);
  CEBRegistry::Setf32("AnimationLength", 0, 3.0f);
  // Disconnected before returning because the signal writes into the local variable ranges.
  time->OnRangeChangedDisconnectSignalById(signal->GetId());
  EXPECT_EQ(ranges, 1);
  EXPECT_FLOAT_EQ(time->GetRangeMax(), 3000.0f);
}

TEST_F(AnimationLength, ALengthThatCannotEndARangeGivesTenSecondsWithAWarning) {
  // Negative, not-a-number, infinite and too-large lengths. For example, 3e38 seconds times 1000
  // exceeds the float maximum of about 3.4e38, so it has no finite end either.
  const float cases[] = {-2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         3e38f};
  for (float seconds : cases) {
    SCOPED_TRACE(seconds);
    // The range, the log capture and the preference are reset for each case, so each warning check
    // sees only that case's output.
    time->SetRange(0, 1000);
    zntest::LogCapture log;
    CEBRegistry::Setf32("AnimationLength", 0, seconds);
    EXPECT_FLOAT_EQ(time->GetRangeMax(), 10000.0f);
    EXPECT_TRUE(log.contains("[AnimationLength]", EB_LOG_WARNING)) << log.all();
    CEBRegistry::Clear("AnimationLength", 0);
  }
}

} // namespace
