// The plug-in's class table as the repository sees it once the plug-in
// manager has loaded Curves.znx.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

#include "CEBFactory.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "CUIVisualizerEntry.h"
#include "CurvesKit.h"
#include "kit/PluginKit.h"

namespace {

struct Row {
  uint32_t id;
  const char *className;
  const char *popularName;
  const char *icon;
  std::vector<uint32_t> chain;
  bool made;
};

const Row kRows[] = {
    {0x5003, "ZnxCtrlPntsInterpolator", "Control point interpolator", "", {100, 110, 121, 0x5003}, true},
    {0x5011, "ZnxCurveInterpolator", "Curve interpolator", "", {100, 110, 121, 0x5011}, false},
    {0x5000, "ZnxSketch", "Sketch", "UI\\Sketch.ico", {100, 102, 103, 0x5000}, true},
    {0x5001, "ZnxSketchTool", "Draw sketch", "UI\\Sketch_Tool.xpm", {100, 117, 0x5001}, true},
    {0x5002, "ZnxBezierTool", "Animate sketch", "UI\\Bezier_Tool.xpm", {100, 117, 0x5002}, true},
    {0x5006, "ZnxFreeSketchTool", "Free Sketch tool", "", {100, 117, 0x5006}, true},
    {0x5007, "ZnxLineSketchTool", "Line Sketch tool", "", {100, 117, 0x5007}, true},
    {0x5008, "ZnxRectangleSketchTool", "Rectangle Sketch tool", "", {100, 117, 0x5008}, true},
    {0x5009, "ZnxEllipseSketchTool", "Ellipse Sketch tool", "", {100, 117, 0x5009}, true},
    {0x500A, "ZnxPolygonSketchTool", "Polygon Sketch tool", "", {100, 117, 0x500A}, true},
    {0x500B, "ZnxBezierSketchTool", "Bezier Sketch tool", "", {100, 117, 0x500B}, true},
    {0x2005000, "ZnxSketchSheet", "Sketch property sheet", "", {100, 100, 102, 0x2005000}, true},
    {0x5005, "ZnxSketchToolSheet", "Sketch tool property sheet", "", {100, 100, 102, 0x8A0, 0x5005}, true},
    {0x5013, "ZnxBrushVisualizer", "Brush visualizer", "", {100, 99, 0x5013}, true},
};

// The ids of the entries derived from an id, in registration order, kept
// to this plug-in's.
std::vector<uint32_t> DerivedFrom(uint32_t id) {
  std::unique_ptr<CEBPtrArray<CEBRepositoryEntry>> entries(CEBRepository::GetEntriesDerivedFrom(id));
  std::vector<uint32_t> ids;
  for (int32_t i = 0; entries && i < entries->GetSize(); ++i) {
    const uint32_t entryId = entries->GetAt(i)->GetClassId();
    if ((entryId & 0xFFFF000) == 0x5000 || entryId == 0x2005000)
      ids.push_back(entryId);
  }
  return ids;
}

TEST(CurvesRegistration, EveryRowIsRegisteredWithItsNamesIconAndChain) {
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.className);
    CEBRepositoryEntry *entry = CEBRepository::GetEntry(row.id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::string(entry->GetClassNameA().GetView()), row.className);
    EXPECT_EQ(std::string(entry->GetPopularName().GetView()), row.popularName);
    EXPECT_EQ(std::string(entry->GetResourceName().GetView()), row.icon);
    std::vector<uint32_t> chain;
    for (const uint32_t ancestor : *entry->GetAncestors())
      chain.push_back(ancestor);
    EXPECT_EQ(chain, row.chain);
    // The factory's creation case (an interpolator reads its shape from a
    // parser, so the repository alone would not make one).
    ASSERT_NE(entry->GetFactory(), nullptr);
    CEBFactoryObject *object = entry->GetFactory()->CreateObject(row.id);
    EXPECT_EQ(object != nullptr, row.made);
    if (object) {
      EXPECT_EQ(object->GetClassId(), row.id);
      object->Release();
    }
  }
}

TEST(CurvesRegistration, TheRowsStandInTheTableOrder) {
  // The entries derived from 100 (all of them) in registration order.
  std::vector<uint32_t> expected;
  for (const Row &row : kRows)
    expected.push_back(row.id);
  EXPECT_EQ(DerivedFrom(100), expected);
}

TEST(CurvesRegistration, SheetsAndVisualizerAreFoundWhereTheProgramLooks) {
  EXPECT_EQ(DerivedFrom(2208), std::vector<uint32_t>{0x5005});
  EXPECT_EQ(DerivedFrom(99), std::vector<uint32_t>{0x5013});
  // The configure sheet of a sketch is entry 12.
  CEBRepositoryEntry *sheet = CEBRepository::GetEntry(0x2000000 | 0x5000);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(std::string(sheet->GetClassNameA().GetView()), "ZnxSketchSheet");
  EXPECT_EQ(CEBRepository::CreateInstance(0x5011, nullptr, 0), nullptr);
}

TEST(CurvesRegistration, TheBrushVisualizerSupportsOnlyBrushObjects) {
  auto *entry = dynamic_cast<CUIVisualizerEntry *>(CEBRepository::GetEntry(0x5013));
  ASSERT_NE(entry, nullptr);
  zntest::Held<ZnxSketch> sketch = curvestest::NewSketch();
  // A sketch is no brush; nor is anything of another kind.
  EXPECT_FALSE(entry->Supports(1, static_cast<CEBFactoryObject *>(sketch.get())));
  EXPECT_FALSE(entry->Supports(1, nullptr));
  EXPECT_FALSE(entry->Supports(2, static_cast<CEBFactoryObject *>(sketch.get())));
}

TEST(CurvesRegistration, RegisteringAgainReportsTheRefusedRows) {
  // The plug-in is loaded already: every id is taken, so each row is refused.
  void *library = dlopen(zntest::pluginFile("Curves").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << dlerror();
  auto create = reinterpret_cast<ZnCreateFactoryFunction>(dlsym(library, "znCreateFactory"));
  ASSERT_NE(create, nullptr);
  CEBFactory *factory = nullptr;
  ASSERT_TRUE(create(&factory));
  EXPECT_FALSE(factory->RegisterEntries());
  factory->Release();
  dlclose(library);
  EXPECT_NE(CEBRepository::GetEntry(0x5000), nullptr);
}

} // namespace
