// The property sheet and visualizer base classes and the sizing rule.
#include "TrellisTestEnv.h"

#include "kit/KernelKit.h"

#include <Trellis.h>

#include "CEBFactory.h"
#include "CEBRepository.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

enum : uint32_t { SheetId = 0x7E68, PlainVisualizerId = 0x7E69, SurfaceVisualizerId = 0x7E6A };

class Sheet : public CUIPropertySheet {
public:
  uint32_t GetClassId() override { return SheetId; }
  void Apply(uint32_t, uintptr_t) override {}
  void Notify(uint32_t, uintptr_t) override {}
};

class SurfaceVisualizer : public CUIVisualizer {
public:
  uint32_t GetClassId() override { return SurfaceVisualizerId; }
};

class SurfaceVisualizerEntry : public CUIVisualizerEntry {
public:
  SurfaceVisualizerEntry() : CUIVisualizerEntry(SurfaceVisualizerId, "ZnTestSurfaceVisualizer", "", "", nullptr) {}
  bool Supports(uint32_t kind, void *object) override { return kind == 3 && object; }
};

class Factory : public CEBFactory {
public:
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    CEBFactoryObject *object = nullptr;
    switch (classId) {
    case PlainVisualizerId: object = new CUIVisualizer; break;
    case SurfaceVisualizerId: object = new SurfaceVisualizer; break;
    default: return nullptr;
    }
    object->AddRef();
    return object;
  }
  // The plain visualizer comes with an entry of the foundation's own class.
  bool RegisterEntries() override {
    auto *plain = new CEBRepositoryEntry(PlainVisualizerId, "ZnTestPlainVisualizer", "", "", nullptr);
    *plain << 100 << 99 << PlainVisualizerId;
    auto *surface = new SurfaceVisualizerEntry;
    *surface << 100 << 99 << SurfaceVisualizerId;
    return ebRegisterEntry(this, plain) && ebRegisterEntry(this, surface);
  }
};

template <class T>
zntest::Held<T> Make(uint32_t classId) {
  // A restart of the UI kernel unregisters every class.
  if (!CEBRepository::GetEntry(PlainVisualizerId)) {
    auto *factory = new Factory;
    factory->AddRef();
    EXPECT_TRUE(factory->RegisterEntries());
    factory->Release();
  }
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0));
  return zntest::Held<T>(dynamic_cast<T *>(object));
}

TEST(PropertySheet, IsAComponentWithACaption) {
  Sheet sheet;
  EXPECT_EQ(sheet.CUIPropertySheet::GetClassId(), 102u);
  EXPECT_TRUE(sheet.GetCaption().IsEmpty());
  sheet.SetCaption(CEBString("Scene"));
  Sheet copy(sheet);
  EXPECT_EQ(std::string(copy.GetCaption().GetView()), "Scene");
}

TEST(Visualizer, TheBaseDrawsNothing) {
  CUIVisualizer visualizer;
  EXPECT_EQ(visualizer.GetClassId(), 99u);
  int32_t w = 40, h = 30;
  visualizer.OnCompute(3, &w, &w, &h, 4);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  QPixmap *pixmap = nullptr;
  EXPECT_FALSE(visualizer.OnVisualize(3, &w, 0.0f, 40, 30, 4, &pixmap));
  EXPECT_EQ(pixmap, nullptr);
}

// Supports asks the visualizer's own entry; an entry of another class says no.
TEST(Visualizer, SupportsAsksItsEntry) {
  auto plain = Make<CUIVisualizer>(PlainVisualizerId);
  auto surface = Make<CUIVisualizer>(SurfaceVisualizerId);
  ASSERT_TRUE(plain && surface);
  int thing = 0;
  EXPECT_FALSE(plain->Supports(3, &thing));
  EXPECT_TRUE(surface->Supports(3, &thing));
  EXPECT_FALSE(surface->Supports(1, &thing));
  // Without an entry at all.
  CUIVisualizer unregistered;
  EXPECT_FALSE(unregistered.Supports(3, &thing));
}

struct SizeCase {
  int32_t srcW, srcH, w, h;
  uint32_t flags;
  int32_t wantW, wantH;
};

TEST(Visualizer, ComputeDefault) {
  const SizeCase cases[] = {
      {200, 100, 50, 50, 4, 50, 25},  // wide thing: the height shrinks
      {100, 200, 50, 50, 4, 25, 50},  // tall thing: the width shrinks
      {200, 100, 50, 50, 0, 50, 50},  // stretched
      {200, 100, 50, 50, 3, 50, 50},  // placement bits alone do not keep the ratio
      {30, 10, 100, 100, 4, 100, 33}, // truncated toward zero
      {200, 100, 0, 0, 0, 1, 1},      // an empty box
      {200, 100, 0, 0, 4, 1, 1},
      {1000, 1, 50, 50, 4, 50, 1},    // a side below 1 is raised
      {0, 0, 50, 40, 4, 50, 40},      // nothing to keep: the box stays
      {0, 100, 50, 40, 4, 50, 40},
      {-5, 100, 50, 40, 4, 50, 40},
      {0, 0, 0, 0, 4, 1, 1},
      {200, 100, -3, 20, 0, 1, 20},
  };
  for (const SizeCase &c : cases) {
    int32_t w = c.w, h = c.h;
    CUIVisualizer::ComputeDefault(c.srcW, c.srcH, &w, &h, c.flags);
    EXPECT_EQ(w, c.wantW) << c.srcW << " x " << c.srcH << " into " << c.w << " x " << c.h << ", flags " << c.flags;
    EXPECT_EQ(h, c.wantH) << c.srcW << " x " << c.srcH << " into " << c.w << " x " << c.h << ", flags " << c.flags;
  }
}

} // namespace
