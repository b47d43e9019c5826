// The scene tree, the sort view and the property dialog of the loaded plug-in
// on an X display, beside a plain QTreeWidget:
//   (a) a scene of 1,000 parents with nine children each (10,000 nodes)
//       becomes current and the scene tree builds and lays out its items;
//       beside it the same 10,000 named items fill a plain QTreeWidget
//       (aim: at most 1.5 times that fill);
//   (b) a kernel selection of 1,000 of those nodes mirrored into the tree
//       (aim: < 50 ms);
//   (c) the sort view listing 2,000 nodes: a rebuild when the order changes,
//       and a drop of a line during a real drag (order, key, undo state and
//       the rebuild it brings; aim: < 10 ms each);
//   (d) the property dialog made for a node with 20 channels, to shown
//       (aim: < 150 ms).
//
// Run from the build tree under an X display, e.g.
//   xvfb-run -a -s "-screen 0 1600x1200x24" bench/EditorViewsBench
// The plug-ins are found in $ZN_BIN_DIR/Plugins, else in bin/Plugins.

#include "kit/NodeKit.h"
#include "kit/PluginKit.h"
#include "kit/QtApp.h"
#include "kit/TestPaths.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDropEvent>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CEBFactoryPluginMgr.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBStringStream.h"
#include "CUIComponent.h"
#include "CUIFormLoader.h"
#include "TrellisStart.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"

namespace {

constexpr uint32_t kSceneId = 2048, kMaskId = 1851, kSortingId = 2050, kPropertyDialogId = 216;
constexpr int kParents = 1000, kChildren = 9, kSorted = 2000, kChannels = 20;

struct World {
  const char *error = nullptr;
  ZnSceneNode *tree = nullptr;   // 10,000 nodes
  ZnSceneNode *sorted = nullptr; // 2,000 listed nodes
  ZnNode *configured = nullptr;  // 20 channels
  std::vector<std::string> names;

  World() {
    zntest::qtApp();
    trellisInitialize(nullptr, nullptr);
    const auto designer = (zntest::binDir() / "Plugins" / "designer").string() + "/";
    if (!zntest::loadPlugin("ZnKernel_Basics") || !zntest::loadPlugin("Zinkraft3_Basics") ||
        !zntest::registerNodeTestClasses() || !CEBFactoryPluginMgr::LoadAll(designer.c_str(), "*.so")) {
      error = "the plug-ins or the kit classes did not load";
      return;
    }
    // The dialog's forms are read from the program folder.
    ebGetComputerPath().SetBaseDirectory(CEBString((zntest::binDir().string() + "/").c_str()));
    tree = zntest::newKitObject<ZnSceneNode>(kSceneId, "Tree");
    sorted = zntest::newKitObject<ZnSceneNode>(kSceneId, "Sorted");
    if (!tree || !sorted) {
      error = "no scene of the program's class";
      return;
    }
    for (int p = 0; p < kParents; ++p) {
      ZnNode *parent = Add(tree, zntest::TestNodeId, "Parent " + std::to_string(p));
      for (int c = 0; c < kChildren; ++c)
        Add(parent, zntest::TestNodeId, "Child " + std::to_string(p) + "." + std::to_string(c));
    }
    for (int i = 0; i < kSorted; ++i)
      Add(sorted, kMaskId, "Mask " + std::to_string(i));
    configured = NewConfigured();
    if (!configured)
      error = "the node with 20 channels did not load";
    std::printf("%u cores\n", std::thread::hardware_concurrency());
  }
  ~World() {
    ZnContext::SetSceneNode(nullptr);
    for (ZnNode *node : {static_cast<ZnNode *>(tree), static_cast<ZnNode *>(sorted), configured})
      if (node)
        node->Release();
  }

  ZnNode *Add(ZnNode *parent, uint32_t classId, const std::string &name) {
    auto *node = zntest::newKitObject<ZnNode>(classId, name.c_str());
    names.push_back(name);
    node->SetParentT(parent);
    node->Release();
    return node;
  }

  static ZnNode *NewConfigured() {
    std::string text = "Name { \"Configured\" } Record {\n";
    for (int i = 0; i < kChannels; ++i)
      text += "ZnxConstantInterpolator { Name { \"Channel " + std::to_string(i) +
              "\" } LogicalId { 1 } Input { \"F64\", 3 } Output { \"F64\", 3 } Data { 1 2 3 } KeyframeList { } }\n";
    text += "}\n";
    CEBStringStream stream(text.c_str());
    CEBNodeParser parser(&stream, true, true);
    auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(zntest::TestNodeId, &parser, 0));
    return dynamic_cast<ZnNode *>(object);
  }
};

std::unique_ptr<World> g_pWorld;

World &world() {
  if (!g_pWorld)
    g_pWorld = std::make_unique<World>();
  return *g_pWorld;
}

std::unique_ptr<QTreeWidget> shownWidget(const char *key) {
  CUIFormLoader loader;
  std::unique_ptr<QTreeWidget> widget(qobject_cast<QTreeWidget *>(loader.CreateWidget(key, nullptr, key)));
  if (widget) {
    widget->resize(300, 600);
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget.get()))
      widget.reset();
  }
  return widget;
}

// (a) The plain fill: the same items, parents open, laid out.
void PlainTreeFill(benchmark::State &state) {
  World &w = world();
  if (w.error)
    return state.SkipWithError(w.error);
  QTreeWidget plain;
  plain.resize(300, 600);
  plain.show();
  if (!QTest::qWaitForWindowExposed(&plain))
    return state.SkipWithError("the plain tree is not shown");
  for (auto _ : state) {
    auto *root = new QTreeWidgetItem(QStringList{"Tree"});
    std::size_t n = 0;
    for (int p = 0; p < kParents; ++p) {
      auto *parent = new QTreeWidgetItem(root, QStringList{QString::fromStdString(w.names[n++])});
      for (int c = 0; c < kChildren; ++c)
        new QTreeWidgetItem(parent, QStringList{QString::fromStdString(w.names[n++])});
    }
    plain.addTopLevelItem(root);
    plain.expandAll();
    plain.doItemsLayout();
    state.PauseTiming();
    plain.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(PlainTreeFill)->Unit(benchmark::kMillisecond);

// (a) The scene tree: the scene becomes current.
void SceneTreeBuild(benchmark::State &state) {
  World &w = world();
  if (w.error)
    return state.SkipWithError(w.error);
  ZnContext::SetSceneNode(nullptr);
  const std::unique_ptr<QTreeWidget> view = shownWidget("ZnxSceneTree");
  if (!view)
    return state.SkipWithError("no scene tree");
  for (auto _ : state) {
    ZnContext::SetSceneNode(w.tree);
    view->doItemsLayout();
    state.PauseTiming();
    ZnContext::SetSceneNode(nullptr);
    QApplication::processEvents();
    state.ResumeTiming();
  }
  ZnContext::SetSceneNode(nullptr);
}
BENCHMARK(SceneTreeBuild)->Unit(benchmark::kMillisecond);

// (b) 1,000 nodes selected in the kernel, mirrored into the tree.
void SceneTreeSelection(benchmark::State &state) {
  World &w = world();
  if (w.error)
    return state.SkipWithError(w.error);
  ZnContext::SetSceneNode(w.tree);
  const std::unique_ptr<QTreeWidget> view = shownWidget("ZnxSceneTree");
  if (!view)
    return state.SkipWithError("no scene tree");
  CEBPtrArray<ZnNode> thousand;
  int i = 0;
  for (ZnNode *parent = w.tree->GetFirstChild(); parent; parent = parent->GetNext())
    for (ZnNode *child = parent->GetFirstChild(); child; child = child->GetNext())
      if (i++ % 9 == 4)
        thousand.AddLast(child);
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  for (auto _ : state) {
    selection->ReplaceNodes(&thousand);
    state.PauseTiming();
    if (view->selectedItems().size() != thousand.GetSize())
      state.SkipWithError("the tree did not mirror the selection");
    selection->UnSelectNodes();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  ZnContext::SetSceneNode(nullptr);
}
BENCHMARK(SceneTreeSelection)->Unit(benchmark::kMillisecond);

// Two keys of the 2,000-node scene with the order reversed between them.
ZnInterpolator *twoOrders(ZnSceneNode *scene) {
  ZnInterpolator *sorting = scene->GetRecord().Get(kSortingId);
  if (!sorting)
    return nullptr;
  sorting->ClearAll();
  CEBPtrArray<ZnNode> order, reversed;
  for (ZnNode *node = scene->GetFirstChild(); node; node = node->GetNext())
    order.AddLast(node);
  for (ZnNode *node = scene->GetLastChild(); node; node = node->GetPrevious())
    reversed.AddLast(node);
  sorting->Add(sorting->NewC(&order, 0.0f));
  sorting->Add(sorting->NewC(&reversed, 40.0f));
  return sorting;
}

// (c) The order's change reaches the sort view, which lists it again.
void SortViewRebuild(benchmark::State &state) {
  World &w = world();
  if (w.error)
    return state.SkipWithError(w.error);
  ZnContext::SetSceneNode(w.sorted);
  ZnInterpolator *sorting = twoOrders(w.sorted);
  const std::unique_ptr<QTreeWidget> view = shownWidget("ZnxSortView");
  if (!view || !sorting)
    return state.SkipWithError("no sort view");
  float time = 0.0f;
  for (auto _ : state) {
    time = 40.0f - time;
    sorting->SetOutputDataE(time);
  }
  if (view->topLevelItemCount() != kSorted)
    state.SkipWithError("the sort view does not list every node");
  ZnContext::SetSceneNode(nullptr);
}
BENCHMARK(SortViewRebuild)->Unit(benchmark::kMillisecond);

// (c) A line dragged with the pointer and dropped, alternately onto the
// upper half of the top line and the lower half of the third; only the drop
// is timed.
void SortViewDrop(benchmark::State &state) {
  World &w = world();
  if (w.error)
    return state.SkipWithError(w.error);
  ZnContext::SetSceneNode(w.sorted);
  twoOrders(w.sorted);
  ZnContext::GetHistory()->Clear();
  const std::unique_ptr<QTreeWidget> view = shownWidget("ZnxSortView");
  if (!view)
    return state.SkipWithError("no sort view");
  QWidget *viewport = view->viewport();
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QPoint start = view->visualItemRect(view->topLevelItem(1)).center();
    const QRect target = view->visualItemRect(view->topLevelItem(i % 2 == 0 ? 0 : 2));
    const QPoint at = i++ % 2 == 0 ? QPoint(target.center().x(), target.top() + 2)
                                   : QPoint(target.center().x(), target.bottom() - 2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // The first move arms the list, the second starts the drag, whose own
    // event loop runs this.
    QTest::mouseMove(viewport, start + QPoint(1, 0));
    QTimer::singleShot(0, [&] {
      QTest::mouseMove(viewport, at);
      state.ResumeTiming();
      QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
      state.PauseTiming();
    });
    QTest::mouseMove(viewport, start + QPoint(QApplication::startDragDistance() + 2, 0));
    QApplication::processEvents();
    state.ResumeTiming();
  }
  if (ZnContext::GetHistory()->GetSize() == 0)
    state.SkipWithError("the drops were refused");
  ZnContext::SetSceneNode(nullptr);
}
BENCHMARK(SortViewDrop)->Unit(benchmark::kMillisecond);

// (d) The property dialog for a node with 20 channels, to shown.
void PropertyDialogShown(benchmark::State &state) {
  World &w = world();
  if (w.error)
    return state.SkipWithError(w.error);
  const std::string text = "Name { \"Configure dialog\" } Caption { \"Configure\" } Flags { 1 } UIComponents { "
                           "ZnxRecordSheet { Name { \"\" } Node { \"Configured\" } } }";
  for (auto _ : state) {
    CEBStringStream stream(text.c_str(), true);
    CEBNodeParser parser(&stream, true, true);
    auto *dialog = static_cast<CUIComponent *>(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kPropertyDialogId, &parser, 0)));
    QWidget *window = dialog ? dialog->GetWidget() : nullptr;
    if (!window)
      return state.SkipWithError("no dialog");
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
      QApplication::processEvents();
    state.PauseTiming();
    delete window;
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(PropertyDialogShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  world();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_pWorld.reset();
  trellisUnInitialize();
  zntest::destroyQtApp();
  return 0;
}
