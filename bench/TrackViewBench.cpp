// The track view at work size, offscreen.
//
// A 1600 x 900 view over 50 selected objects of 8 channels each (six plain
// F64 channels, one colour and one shader channel, whose keys hold no
// shader), 2,000 keys a channel over 10 minutes at 25 fps, the interpolation
// types mixed:
// FullRepaint: the whole view painted (grab()).
// ScrollStep: one step of the horizontal scroll bar, painted.
// SelectFifty: the 50 objects selected in one Block, until painted.
// DropClip / DropClipUndo: a 5-second clip of one object's channels dropped
// on the ruler over 10 selected objects (drag move and drop events), then
// undone; PasteRulesOnly / PasteRulesOnlyUndo: the same paste through the
// paste rules alone.
//
// Run from the build tree: bench/TrackViewBench.
#include <Trellis.h>

#include "CEBFactoryObject.h"
#include "CEBFactoryPluginMgr.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "CUIDragObject.h"
#include "CUIFormLoader.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnKeyframeInstance.h"
#include "ZnNode.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "kit/TestPaths.h"
#include "pxwInput.h"

#include <QApplication>
#include <QDropEvent>
#include <QScrollBar>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keys are 600,000 / 2,000 = 300 time units apart, over the 10 minutes.
constexpr uint32_t kTransformNode = 1795;
constexpr int kObjects = 50;
constexpr int kKeys = 2000;
constexpr float kLength = 600000.0f;

// Builds the text of one interpolator. For example, ("X", "P0", 2000, "F64", "F64", 1, "0") gives
// X { Name { "P0" } LogicalId { 2000 } Input { "F64", 1 } Output { "F64", 1 } Data { 0 }
// KeyframeList { } }.
std::string channel(const char *className, const std::string &name, int id, const char *in, const char *out, int dim,
                    const char *data) {
  const std::string d = std::to_string(dim);
  return std::string(className) + " { Name { \"" + name + "\" } LogicalId { " + std::to_string(id) + " } Input { \"" +
         in + "\", " + d + " } Output { \"" + out + "\", " + d + " } Data { " + data + " } KeyframeList { } } ";
}

// The record holds six F64 channels with ids 2000 to 2005, a colour channel 1796 and a shader
// channel 1798, parsed into a transform node. Returns null when the parse gives no node.
ZnNode *makeNode(int n) {
  std::string record;
  for (int c = 0; c < 6; ++c)
    record += channel("ZnxBasicF64Interpolator", "P" + std::to_string(c), 2000 + c, "F64", "F64", 1, "0");
  record += channel("ZnxColorInterpolator", "RGB", 1796, "U8", "F32", 3, "255, 255, 255");
  record += channel("ZnxConstantInterpolator", "Shader", 1798, "ZnShader", "ZnShader", 1, "*");
  const std::string text = "Name { \"Object" + std::to_string(n) + "\" } Record { " + record + "}";
  CEBStringStream stream(text.c_str(), false);
  CEBNodeParser parser(&stream, true, true);
  auto *node =
      dynamic_cast<ZnNode *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kTransformNode, &parser, 0)));
  if (!node)
    return nullptr;
  // Every channel gets 2,000 keys at t = i*300, so the last key is at 599,700.
  for (ZnInterpolator *c : node->GetRecord()) {
    for (int i = 0; i < kKeys; ++i) {
      const float t = float(i) * kLength / kKeys;
      ZnKeyframe *key = nullptr;
      if (c->GetLogicalId() == 1796) {
        // Colour values wrap modulo 256. For i = 100 they are 100, 44 and 188.
        uint8_t rgb[3] = {uint8_t(i), uint8_t(i * 3), uint8_t(i * 7)};
        key = c->AddC(rgb, t);
      } else if (c->GetLogicalId() == 1798) {
        // The shader key stores a null pointer, passed by its address.
        void *none = nullptr;
        key = c->AddC(&none, t);
      } else {
        // Values cycle from 0 to 16.
        double v = i % 17;
        key = c->AddC(&v, t);
      }
      // Parameter 1792 cycles through 1, 2 and 3 with i, the value carried in the pointer itself,
      // which mixes the types.
      if (key)
        key->SetParameter(1792, reinterpret_cast<void *>(uintptr_t(1 + i % 3)));
    }
  }
  return node;
}

// The keyboard hook reports every key as up, whatever the key asked about.
bool noKeyHeld(int) { return false; }

// Filled in main before any row runs, and left to the process's end.
std::vector<ZnNode *> g_Nodes;

// The selection changes between Block and UnBlock. count must not exceed g_Nodes.size().
void selectObjects(int count) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->Block();
  selection->UnSelectObjects();
  for (int i = 0; i < count; ++i)
    selection->Select(static_cast<CEBFactoryObject *>(g_Nodes[size_t(i)]));
  selection->UnBlock();
}

// The form owns the view and the scroll bars through Qt parenting; view and h are borrowed.
struct Page {
  std::unique_ptr<QWidget> form;
  QWidget *view = nullptr;
  QScrollBar *h = nullptr;
};

// The view is 1600 x 900 at the origin, the horizontal bar lies under it at y 900 and the vertical
// bar to its right at x 1600. The 1620 x 920 form holds them all. processEvents lets the first
// show finish before any timing. A missing view ends the process.
Page showView() {
  Page page;
  page.form = std::make_unique<QWidget>();
  page.form->resize(1620, 920);
  CUIFormLoader loader;
  page.view = loader.CreateWidget("ZnxTrackView", page.form.get(), "TrackView");
  if (!page.view) {
    std::fprintf(stderr, "The plug-in makes no ZnxTrackView\n");
    std::exit(1);
  }
  page.h = new QScrollBar(Qt::Horizontal, page.form.get());
  page.h->setObjectName("scrollBar1");
  page.h->setGeometry(0, 900, 1600, 16);
  auto *v = new QScrollBar(Qt::Vertical, page.form.get());
  v->setObjectName("scrollBar3");
  v->setGeometry(1600, 0, 16, 900);
  // SIGNAL/SLOT connections are matched by name at run time. If a slot does not exist, Qt only
  // warns and nothing is connected.
  QObject::connect(page.h, SIGNAL(valueChanged(int)), page.view, SLOT(hScrollOffsetChanged(int)));
  QObject::connect(v, SIGNAL(valueChanged(int)), page.view, SLOT(vScrollOffsetChanged(int)));
  page.view->setGeometry(0, 0, 1600, 900);
  page.form->show();
  QApplication::processEvents();
  return page;
}

// grab() paints the whole view into a new pixmap on each iteration.
void FullRepaint(benchmark::State &state) {
  selectObjects(kObjects);
  const Page page = showView();
  page.h->setValue(3000);
  for (auto _ : state)
    benchmark::DoNotOptimize(page.view->grab());
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond);

void ScrollStep(benchmark::State &state) {
  selectObjects(kObjects);
  const Page page = showView();
  page.h->setValue(3000);
  int i = 0;
  for (auto _ : state) {
    // The value alternates between 3000 and 3001 so that every set is a change and emits
    // valueChanged. repaint() paints at once.
    page.h->setValue(3000 + (i++ % 2));
    page.view->repaint();
  }
}
BENCHMARK(ScrollStep)->Unit(benchmark::kMillisecond);

// Each iteration starts from an empty selection. The clearing and its events are paused.
void SelectFifty(benchmark::State &state) {
  ZnContext::GetSelectionMgr()->UnSelectObjects();
  const Page page = showView();
  for (auto _ : state) {
    selectObjects(kObjects);
    page.view->repaint();
    state.PauseTiming();
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(SelectFifty)->Unit(benchmark::kMillisecond)->Iterations(10);

// The clip covers 0 to 5,000 over all eight channels of the first node, as one group. The drag
// object takes the instance.
std::unique_ptr<CUIDragObject> clip() {
  auto instance = std::make_unique<ZnKeyframeInstance>(0.0f, 5000.0f);
  for (ZnInterpolator *c : g_Nodes.front()->GetRecord())
    instance->AddInterpolator(c);
  instance->AddGroup();
  return std::make_unique<CUIDragObject>(std::move(instance));
}

void DropClip(benchmark::State &state, bool timeUndo) {
  selectObjects(10);
  const Page page = showView();
  // Frame 250 under the pointer, in the ruler.
  page.h->setValue(200);
  const std::unique_ptr<CUIDragObject> payload = clip();
  // x is 220 + 10 × 50 + 5 = 725; y is 7.
  const QPointF at(220 + 10 * 50 + 5, 7);
  for (auto _ : state) {
    // With timeUndo, the drop is paused and Undo is timed; without it, the drop is timed and Undo
    // is paused. Either way the undo restores the keys for the next iteration.
    if (timeUndo)
      state.PauseTiming();
    // Qt hands drag moves only to a widget that took the drag's entry.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, payload.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(page.view, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page.view, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page.view, &drop);
    // A refused drop skips the row and leaves the loop.
    if (!drop.isAccepted()) {
      state.SkipWithError("the drop was refused");
      break;
    }
    if (timeUndo)
      state.ResumeTiming();
    else
      state.PauseTiming();
    ZnContext::GetHistory()->Undo();
    if (!timeUndo)
      state.ResumeTiming();
  }
  // Clearing the history keeps the steps from reaching later rows.
  ZnContext::GetHistory()->Clear();
}
BENCHMARK_CAPTURE(DropClip, Drop, false)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(DropClip, Undo, true)->Unit(benchmark::kMillisecond)->Iterations(10);

void PasteRulesOnly(benchmark::State &state, bool timeUndo) {
  selectObjects(10);
  const std::unique_ptr<CUIDragObject> payload = clip();
  CEBPtrArray<ZnUnknown> *targets = ZnContext::GetSelectionMgr()->GetMultipleUnknowns();
  // The mask is found once, at time 250 × 40 = 10,000, and reused by each Paste, so the match is
  // left out of the timing.
  const uint32_t mask = CUIDragObject::CanPaste(payload.get(), targets, 250 * 40.0f);
  for (auto _ : state) {
    if (timeUndo)
      state.PauseTiming();
    if (!CUIDragObject::Paste(payload.get(), targets, 250 * 40.0f, mask)) {
      state.SkipWithError("the paste was refused");
      break;
    }
    if (timeUndo)
      state.ResumeTiming();
    else
      state.PauseTiming();
    ZnContext::GetHistory()->Undo();
    if (!timeUndo)
      state.ResumeTiming();
  }
  ZnContext::GetHistory()->Clear();
}
BENCHMARK_CAPTURE(PasteRulesOnly, Paste, false)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(PasteRulesOnly, Undo, true)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv) {
  // The platform must be set before QApplication is built.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // These are static because QApplication keeps references to argc and argv for its whole life.
  static int qtArgc = 1;
  static char name[] = "TrackViewBench";
  static char *qtArgv[] = {name, nullptr};
  static QApplication app(qtArgc, qtArgv);
  const std::string folder = (zntest::binDir() / "Plugins" / "designer").string() + "/";
  const std::string kernel = (zntest::binDir() / "Plugins" / "ZnKernel_Basics.znx").string();
  // Loads every designer plug-in from the folder, then the kernel plug-in.
  if (!trellisInitialize(nullptr, nullptr) || !CEBFactoryPluginMgr::LoadAll(folder.c_str(), "*.so") ||
      !CEBFactoryPluginMgr::Load(kernel.c_str())) {
    std::fprintf(stderr, "Cannot start the UI kernel or load the plug-ins from %s\n", folder.c_str());
    return 1;
  }
  pxwKeyboardSetStateHook(&noKeyHeld);
  // The time range covers every key, up to kLength.
  ZnContext::GetTimeMgr()->SetRange(0, kLength);
  // All 50 objects are built before any row, so each row shares them.
  for (int i = 0; i < kObjects; ++i) {
    g_Nodes.push_back(makeNode(i));
    if (!g_Nodes.back()) {
      std::fprintf(stderr, "Cannot make the objects\n");
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The 800,000 keys are left to the process's end: the kernel frees keys
  // one by one from its list of live objects, which takes minutes here.
  std::fflush(stdout);
  // _Exit skips static destructors and atexit handlers and does not flush stdio, hence the fflush
  // above.
  std::_Exit(0);
}
