// The scene view on real widgets with the kernel, a kit scene seen through a
// kit camera, and kit tools: tool events, drawing, drops, the aspect frame,
// rulers and guides, the overlay, "Grid settings" and the tool palette.

#include "kit/CellKit.h"
#include "kit/ChildProcess.h"
#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/ModalAnswer.h"
#include "kit/NodeKit.h"
#include "kit/NodeText.h"
#include "kit/PluginKit.h"
#include "kit/QtApp.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"
#include "kit/ToolKit.h"

#include <Trellis.h>

#include "CEBFactoryPluginMgr.h"
#include "CEBRegistry.h"
#include "CEBSurface.h"
#include "CUIContext.h"
#include "CUIDragObject.h"
#include "CUIFormLoader.h"
#include "CUIKernelGLContext.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "pxw.h"
#include "kit/WindowWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QMimeData>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointingDevice>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTabletEvent>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using zntest::KitTool;

zntest::TestCamera *g_pDefaultCamera = nullptr;

void provideCamera(ZnCameraNode **out, uintptr_t) { *out = g_pDefaultCamera; }

class Environment : public ::testing::Environment {
public:
  void SetUp() override {
    // As the program starts Qt: one share group, contexts alike.
    setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setAlphaBufferSize(8);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    zntest::qtApp();
    zntest::LogCapture log;
    if (!CUIKernelGLContext::Create())
      stop("no kernel context", log);
    zntest::keepGlDriverLoaded();
    m_pToolkit = pxwCreateContext();
    pxwMakeCurrent(m_pToolkit);
    const auto folder = (zntest::binDir() / "Plugins" / "designer").string() + "/";
    if (!trellisInitialize(nullptr, nullptr) || !zntest::registerNodeTestClasses() ||
        !zntest::registerToolTestClasses() || !zntest::registerKernelTestClasses() ||
        !zntest::loadPlugin("ZnKernel_Basics") || !zntest::loadPlugin("Zinkraft3_Basics") ||
        !zntest::loadPlugin("Curves") ||
        !zntest::registerAnimationCellTestClass() ||
        !CEBFactoryPluginMgr::LoadAll(folder.c_str(), "*.so"))
      stop("the kernel or the plug-in does not start", log);
    ZnContext::GetToolMgr()->Initialize(0, 1024);
    m_pProvider = std::make_unique<CEBSignalF<ZnCameraNode **>>(&provideCamera, 0);
    ZnContext::GetDefaultCameraSignal = m_pProvider.get();
  }
  void TearDown() override {
    ZnContext::GetDefaultCameraSignal = nullptr;
    trellisUnInitialize();
    CUIKernelGLContext::Destroy();
    pxwDeleteContext(m_pToolkit);
  }

private:
  [[noreturn]] static void stop(const char *why, const zntest::LogCapture &log) {
    std::fprintf(stderr, "Scene view tests cannot start: %s\n%s", why, log.all().c_str());
    std::exit(1);
  }
  PXWCONTEXT *m_pToolkit = nullptr;
  std::unique_ptr<CEBSignalF<ZnCameraNode **>> m_pProvider;
};

[[maybe_unused]] ::testing::Environment *const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment);

KitTool *kitTool(uint32_t id) { return dynamic_cast<KitTool *>(ZnContext::GetToolMgr()->GetCachedTool(id)); }

// A kit scene of one white 40 x 40 quad at the centre over black, seen by
// the kit camera ([-100, 100] both ways), current while the fixture lives,
// and the real dock at 400 x 300.
class SceneView : public ::testing::Test {
protected:
  void SetUp() override {
    scene = zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId, "Scene");
    camera = zntest::newKitObject<zntest::TestCamera>(zntest::TestCameraId, "Camera");
    quad = zntest::newKitObject<zntest::KitQuadNode>(zntest::QuadNodeId, "Quad");
    ASSERT_TRUE(scene && camera && quad);
    quad->side = 40;
    quad->SetParentT(scene);
    g_pDefaultCamera = camera;
    ZnContext::SetSceneNode(scene);
    CUIFormLoader loader;
    dock.reset(qobject_cast<QDockWidget *>(loader.CreateWidget("ZnxDockSceneView", nullptr, "Dock")));
    ASSERT_NE(dock, nullptr);
    dock->resize(400, 300);
    dock->show();
    ASSERT_TRUE(zntest::waitExposed(dock.get()));
    viewport = dock->findChild<QOpenGLWidget *>("Viewport");
    hRuler = dock->findChild<QWidget *>("HRuler");
    vRuler = dock->findChild<QWidget *>("VRuler");
    corner = dock->findChild<QWidget *>("RulerControl");
    ASSERT_TRUE(viewport && hRuler && vRuler && corner);
    tool = kitTool(zntest::ToolAId);
    ASSERT_NE(tool, nullptr);
    tool->events.clear();
  }
  void TearDown() override {
    dock.reset();
    ZnContext::GetSelectionMgr()->UnSelectTools();
    ZnContext::SetSceneNode(nullptr);
    g_pDefaultCamera = nullptr;
    for (CEBFactoryObject *object : {static_cast<CEBFactoryObject *>(quad), static_cast<CEBFactoryObject *>(camera),
                                     static_cast<CEBFactoryObject *>(scene)})
      if (object)
        object->Release();
    // A cleared key keeps its last value: the guides are emptied first.
    const CEBArray<float> none;
    for (const char *key : {"Horizontal guides", "Vertical guides"}) {
      CEBRegistry::SetC(key, CEBData::TypeF32ARRAY, 1, 0, const_cast<CEBArray<float> *>(&none));
      CEBRegistry::Clear(key, 0);
    }
    for (int i = 0; i < 11; ++i)
      CEBRegistry::Clear(keys[i], 0);
  }

  void select(ZnTool *t) { ZnContext::GetSelectionMgr()->Select(t); }
  QPoint centre() const { return QPoint(viewport->width() / 2, viewport->height() / 2); }
  QColor pixel(const QImage &image, double fx, double fy) const {
    return image.pixelColor(static_cast<int>(fx * (image.width() - 1)), static_cast<int>(fy * (image.height() - 1)));
  }

  static constexpr const char *keys[11] = {
      "Center lines color",     "Grid color",          "Guides color",
      "Safety border color",    "Center lines visisble", "Grid visisble",
      "Guides visisble",        "Safety border visisble", "Horizontal grid spacing",
      "Vertical grid spacing",  "Safety border distance"};

  zntest::TestScene *scene = nullptr;
  zntest::TestCamera *camera = nullptr;
  zntest::KitQuadNode *quad = nullptr;
  std::unique_ptr<QDockWidget> dock;
  QOpenGLWidget *viewport = nullptr;
  QWidget *hRuler = nullptr, *vRuler = nullptr, *corner = nullptr;
  KitTool *tool = nullptr;
};

TEST_F(SceneView, TheDockHoldsRulersCornerViewportAndPalette) {
  EXPECT_STREQ(dock->metaObject()->className(), "ZnxDockSceneView");
  QWidget *palette = dock->findChild<QWidget *>(QString(), Qt::FindChildrenRecursively);
  ASSERT_NE(palette, nullptr);
  // The viewport stands right of the vertical ruler and below the
  // horizontal one.
  const QPoint v = viewport->mapTo(dock.get(), QPoint(0, 0));
  EXPECT_GT(v.x(), vRuler->mapTo(dock.get(), QPoint(0, 0)).x());
  EXPECT_GT(v.y(), hRuler->mapTo(dock.get(), QPoint(0, 0)).y());
  EXPECT_EQ(viewport->whatsThis().toStdString(),
            "In the scene view or render view, you can create, preview and edit your characters and your animation");
}

TEST_F(SceneView, DrawsTheSceneAndClearsToGreyWithout) {
  QImage image = viewport->grabFramebuffer();
  EXPECT_EQ(pixel(image, 0.5, 0.5).rgb(), qRgb(255, 255, 255));
  EXPECT_EQ(pixel(image, 0.05, 0.05).rgb(), qRgb(0, 0, 0));
  ZnContext::SetSceneNode(nullptr);
  image = viewport->grabFramebuffer();
  const QColor grey = pixel(image, 0.5, 0.5);
  EXPECT_NEAR(grey.red(), 128, 1);
  EXPECT_EQ(grey.red(), grey.green());
  EXPECT_EQ(grey.red(), grey.blue());
}

TEST_F(SceneView, ResizesLogTheViewportsGlobalCorners) {
  zntest::LogCapture log;
  dock->resize(500, 360);
  QTest::qWait(50);
  QApplication::processEvents();
  const QPoint a = viewport->mapToGlobal(QPoint(0, 0));
  const QPoint b = viewport->mapToGlobal(QPoint(viewport->width(), viewport->height()));
  EXPECT_TRUE(log.contains(QStringLiteral("Viewport: %1 %2 %3 %4").arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y()).toStdString()))
      << log.all();
}

TEST_F(SceneView, MouseEventsReachTheSelectedToolAfterASetUpPass) {
  select(tool);
  const QPoint p = centre() + QPoint(10, -20);
  QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier, p);
  QTest::mouseMove(viewport, p + QPoint(5, 5));
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ShiftModifier, p + QPoint(5, 5));
  ASSERT_EQ(tool->events.size(), 3u);
  // Qt's contexts are left once a tool's repaint is done: the kernel's is
  // current.
  EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
  const KitTool::Event &press = tool->events[0];
  EXPECT_EQ(press.flags, 0xFF000000u | 0x48u | 0x80u);
  EXPECT_EQ(press.x, p.x());
  EXPECT_EQ(press.y, viewport->height() - p.y());
  // The camera's projection was set up for the tool: [-100, 100] across.
  EXPECT_NEAR(press.projection[0], 0.01, 1e-9);
  EXPECT_EQ(tool->events[1].flags & 0x00FFFFFFu, 0x40u);
  EXPECT_EQ(tool->events[2].flags, 0xFF000000u | 0x10u | 0x80u);

  // Right and middle buttons; a release of another button than the pressed
  // one is not forwarded.
  tool->events.clear();
  QTest::mousePress(viewport, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, p);
  QTest::mouseRelease(viewport, Qt::MiddleButton, Qt::NoModifier, p);
  QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, p);
  ASSERT_EQ(tool->events.size(), 2u);
  EXPECT_EQ(tool->events[0].flags, 0xFF000000u | 0x9000u | 0x20u | 0x04u);
  EXPECT_EQ(tool->events[1].flags, 0xFF000000u | 0x2000u);
}

TEST_F(SceneView, NothingIsForwardedWithoutToolOrCamera) {
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, centre());
  QTest::keyClick(viewport, Qt::Key_A);
  EXPECT_TRUE(tool->events.empty());
  select(tool);
  g_pDefaultCamera = nullptr;
  ZnContext::SetSceneNode(nullptr);
  ZnContext::SetSceneNode(scene);
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, centre());
  EXPECT_TRUE(tool->events.empty());
}

TEST_F(SceneView, KeysReachTheToolAsCodes) {
  select(tool);
  viewport->setFocus();
  struct Case {
    Qt::Key key;
    const char *text;
    uint32_t code;
  };
  const Case cases[] = {{Qt::Key_A, "a", 0x61},       {Qt::Key_0, "0", 0x30},         {Qt::Key_Z, "z", 0x7A},
                        {Qt::Key_Down, "", 0x28},     {Qt::Key_Left, "", 0x25},       {Qt::Key_Right, "", 0x27},
                        {Qt::Key_Up, "", 0x26},       {Qt::Key_PageUp, "", 0x21},     {Qt::Key_PageDown, "", 0x22},
                        {Qt::Key_Home, "", 0x24},     {Qt::Key_End, "", 0x23},        {Qt::Key_Plus, "+", 0x6B},
                        {Qt::Key_Minus, "-", 0x6D},   {Qt::Key_F1, "", 0},            {Qt::Key_BraceLeft, "{", 0}};
  for (const Case &c : cases) {
    tool->events.clear();
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::ControlModifier, QString::fromLatin1(c.text));
    QKeyEvent release(QEvent::KeyRelease, c.key, Qt::ControlModifier, QString::fromLatin1(c.text));
    QApplication::sendEvent(viewport, &press);
    QApplication::sendEvent(viewport, &release);
    ASSERT_EQ(tool->events.size(), 2u) << c.text;
    EXPECT_EQ(tool->events[0].key, c.code) << int(c.key);
    EXPECT_EQ(tool->events[0].flags, 0x1u | 0x20u);
    EXPECT_EQ(tool->events[1].flags, 0x2u | 0x20u);
    EXPECT_NEAR(tool->events[0].projection[0], 0.01, 1e-9);
  }
  // Repeated presses reach the tool, repeated releases do not.
  tool->events.clear();
  QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", true);
  QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a", true);
  QApplication::sendEvent(viewport, &repeatPress);
  QApplication::sendEvent(viewport, &repeatRelease);
  ASSERT_EQ(tool->events.size(), 1u);
  EXPECT_EQ(tool->events[0].flags, 0x1u);
}

TEST_F(SceneView, ATabletPressGivesThePensPressureToTheMouseEvents) {
  select(tool);
  const QPointF p = centre();
  const QPointingDevice *pen = QPointingDevice::primaryPointingDevice();
  QTabletEvent tablet(QEvent::TabletPress, pen, p, viewport->mapToGlobal(p), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier,
                      Qt::LeftButton, Qt::LeftButton);
  QApplication::sendEvent(viewport, &tablet);
  EXPECT_FALSE(tablet.isAccepted());
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, p.toPoint());
  QTest::mouseMove(viewport, p.toPoint() + QPoint(3, 3));
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, p.toPoint() + QPoint(3, 3));
  ASSERT_EQ(tool->events.size(), 3u);
  for (const KitTool::Event &e : tool->events)
    EXPECT_EQ(e.flags >> 24, 127u);
  // A plain mouse press goes back to full pressure.
  tool->events.clear();
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, p.toPoint());
  ASSERT_FALSE(tool->events.empty());
  EXPECT_EQ(tool->events[0].flags >> 24, 255u);
}

TEST_F(SceneView, ATranslateToolDragMovesTheNodeAsOneUndoStepLabelledTranslate) {
  auto *cell = zntest::newKitObject<ZnNode>(zntest::TestAnimationCellId, "Cell");
  ASSERT_NE(cell, nullptr);
  // Under the quad: the translation is taken in its parent's frame, which
  // the kit scene does not keep for itself.
  cell->SetParentT(quad);
  ZnContext::GetSelectionMgr()->Select(cell);
  ZnTool *translate = ZnContext::GetToolMgr()->GetCachedTool(1804);
  ASSERT_NE(translate, nullptr);
  select(translate);
  ZnHistory *history = ZnContext::GetHistory();
  const int32_t steps = history->GetSize();
  // 40 pixels right and 30 up, in three moves.
  const QPoint from = centre();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
  for (const QPoint step : {QPoint(10, -5), QPoint(30, -20), QPoint(40, -30)})
    QTest::mouseMove(viewport, from + step);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, -30));
  ASSERT_EQ(history->GetSize(), steps + 1);
  EXPECT_EQ(std::string(history->GetAt(history->GetCurrentIndex())->GetDescription().GetView()), "Translate");
  ZnKeyframeItem *key = cell->GetRecord().Find(1792)->GetItem(0.0f);
  ASSERT_NE(key, nullptr);
  const auto *xyz = static_cast<const double *>(key->GetO()->GetData());
  // The kit camera shows 200 units across the view.
  EXPECT_NEAR(xyz[0], 40.0 * 200.0 / viewport->width(), 0.5);
  EXPECT_NEAR(xyz[1], 30.0 * 200.0 / viewport->height(), 0.5);
  history->Undo();
  EXPECT_EQ(cell->GetRecord().Find(1792)->GetItem(0.0f), nullptr);
  ZnContext::GetSelectionMgr()->UnSelect(cell);
  cell->SetParentT(nullptr);
  cell->Release();
}

// "Draw sketch" driven through the view by QTest and the same events handed
// to the tool directly, each after the set-up pass, draw the same sketch: a
// free-hand stroke, and a rectangle with Ctrl held.
TEST_F(SceneView, SketchToolDragsInTheViewDrawWhatDirectCallsDraw) {
  constexpr uint32_t kSketchId = 0x5000, kSketchToolId = 0x5001, kRectangleId = 0x5008;
  ZnTool *drawing = ZnContext::GetToolMgr()->GetCachedTool(kSketchToolId);
  auto *menu = dynamic_cast<QObject *>(drawing);
  ASSERT_TRUE(drawing && menu);
  struct Case {
    const char *name;
    uint32_t shape; // 0: the free-hand tool a first press starts
    Qt::KeyboardModifiers modifiers;
    std::vector<QPoint> path;
  };
  const QPoint c = centre();
  const Case cases[] = {
      {"free-hand", 0, Qt::NoModifier,
       {c, c + QPoint(8, -3), c + QPoint(16, -9), c + QPoint(25, -12), c + QPoint(33, -10), c + QPoint(40, -4)}},
      {"rectangle with Ctrl", kRectangleId, Qt::ControlModifier, {c + QPoint(-30, 20), c + QPoint(0, 0), c + QPoint(35, -25)}},
  };
  for (const Case &k : cases) {
    auto *viewed = zntest::newKitObject<ZnNode>(kSketchId, "Sketch");
    auto *direct = zntest::newKitObject<ZnNode>(kSketchId, "Sketch");
    ASSERT_TRUE(viewed && direct);
    viewed->SetParentT(scene);
    direct->SetParentT(scene);
    // Placed once updated, as the program's scene updates them.
    scene->Update(0.0f, 0);
    const auto drawIn = [&](ZnNode *sketch, bool throughTheView) {
      ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
      selection->UnSelect(viewed);
      selection->UnSelect(direct);
      selection->Select(sketch);
      select(drawing);
      if (k.shape)
        QMetaObject::invokeMethod(menu, "OnMenuItem", Q_ARG(int, int(k.shape)));
      const uint32_t held = k.modifiers & Qt::ControlModifier ? ZnTool::m_Ctrl : 0;
      for (std::size_t i = 0; i < k.path.size(); ++i) {
        const QPoint p = k.path[i];
        const bool first = i == 0, last = i + 1 == k.path.size();
        if (throughTheView) {
          if (first)
            QTest::mousePress(viewport, Qt::LeftButton, k.modifiers, p);
          else
            QTest::mouseMove(viewport, p);
          if (last)
            QTest::mouseRelease(viewport, Qt::LeftButton, k.modifiers, p);
          continue;
        }
        const auto send = [&](uint32_t flags) {
          flags |= first || last ? held : 0;
          viewport->makeCurrent();
          glViewport(0, 0, viewport->width(), viewport->height());
          scene->Draw(camera, 0x10);
          drawing->OnMouse(0xFF000000u | flags, p.x(), viewport->height() - p.y());
          CUIKernelGLContext::MakeCurrent();
        };
        // QTest's moves carry no modifiers: only the press and the release
        // hold Ctrl.
        send(first ? ZnTool::m_LeftPressed | ZnTool::m_LeftDown : ZnTool::m_LeftDown);
        if (last)
          send(ZnTool::m_LeftReleased);
      }
    };
    ZnHistory *history = ZnContext::GetHistory();
    const int32_t steps = history->GetSize();
    drawIn(viewed, true);
    drawIn(direct, false);
    EXPECT_EQ(history->GetSize(), steps + 2) << k.name;
    EXPECT_EQ(std::string(history->GetAt(history->GetCurrentIndex())->GetDescription().GetView()), "Draw sketch");
    // The texts from the record on: the second name is made unique.
    const auto shape = [](ZnNode &sketch) {
      const std::string text = zntest::Written(sketch);
      return text.substr(text.find("Record {"));
    };
    zntest::Held<ZnNode> empty(zntest::newKitObject<ZnNode>(kSketchId, "Sketch"));
    EXPECT_NE(shape(*viewed), shape(*empty)) << k.name << ": nothing drawn";
    EXPECT_EQ(shape(*viewed), shape(*direct)) << k.name;
    for (ZnNode *sketch : {viewed, direct}) {
      ZnContext::GetSelectionMgr()->UnSelect(sketch);
      sketch->SetParentT(nullptr);
      sketch->Release();
    }
  }
}

// A texture uploaded again in the kernel's context, outside Qt's painting
// (a "ShaderQuality" change), shows in the docked view and in the floating
// one: every context shares it.
TEST_F(SceneView, AShaderQualityChangedOutsidePaintingShowsInDockedAndFloatingViews) {
  constexpr uint32_t kTextureShaderId = 2050, kCellId = 2053, kShaderChannel = 1798, kImageChannel = 1805,
                     kScaleChannel = 1794;
  const auto setChannel = [](ZnUnknown &object, uint32_t id, const void *value) {
    ZnInterpolator *channel = object.GetRecord().Find(id);
    ASSERT_NE(channel, nullptr) << id;
    channel->SetDefaultInputDataC(const_cast<void *>(value));
    for (ZnKeyframeItem *item = channel->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem())
      item->GetO()->SetDataC(const_cast<void *>(value));
  };
  zntest::Held<ZnShader> shader(zntest::newKitObject<ZnShader>(kTextureShaderId, "Red"));
  zntest::Held<ZnImage> image(zntest::newKitObject<ZnImage>(zntest::TestImageId, "Red image"));
  ASSERT_TRUE(shader && image);
  CEBSurface surface;
  unsigned char *pixels = surface.Create(CEBFormat::RGB(), 64, 64);
  for (int i = 0; i < 64 * 64; ++i) {
    pixels[3 * i] = 255;
    pixels[3 * i + 1] = pixels[3 * i + 2] = 0;
  }
  image->SetSurface(&surface);
  ZnImage *picture = image.get();
  setChannel(*shader, kImageChannel, &picture);
  auto *cell = zntest::newKitObject<ZnNode>(kCellId, "Cell");
  ASSERT_NE(cell, nullptr);
  ZnShader *shown = shader.get();
  setChannel(*cell, kShaderChannel, &shown);
  // 64 pixels are half a unit: 50 of the 200 the kit camera shows.
  const double scale[3] = {100, 100, 1};
  setChannel(*cell, kScaleChannel, scale);
  cell->SetParentT(scene);
  scene->Update(0.0f, 0);
  const auto centreColour = [&] {
    const QImage image = viewport->grabFramebuffer();
    return image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF;
  };
  EXPECT_EQ(centreColour(), 0xFF0000u);

  CUIKernelGLContext::MakeCurrent();
  for (uint8_t quality : {0, 1, 2}) {
    CEBRegistry::Setu8("ShaderQuality", 3, quality);
    EXPECT_EQ(centreColour(), 0xFF0000u) << "docked, quality " << int(quality);
  }
  dock->setFloating(true);
  ASSERT_TRUE(zntest::waitExposed(dock.get()));
  CUIKernelGLContext::MakeCurrent();
  CEBRegistry::Setu8("ShaderQuality", 3, 0);
  EXPECT_EQ(centreColour(), 0xFF0000u) << "floating";
  dock->setFloating(false);
  CEBRegistry::Clear("ShaderQuality", 3);
  cell->SetParentT(nullptr);
  cell->Release();
  image->SetSurface(nullptr);
}

// A scene view's dock in a column of docks that fills a main window of 500 x
// 400, as the program's form holds it; null when the plug-in lacks either.
QDockWidget *dockInColumn(QMainWindow &main, CUIFormLoader &loader) {
  QWidget *column = loader.CreateWidget("ZnxVDockArea", &main, "Column");
  if (!column)
    return nullptr;
  main.setCentralWidget(column);
  auto *docked = qobject_cast<QDockWidget *>(loader.CreateWidget("ZnxDockSceneView", column, "Docked"));
  if (docked)
    QMetaObject::invokeMethod(column, "addWidget", Q_ARG(QWidget *, docked));
  main.resize(500, 400);
  return docked;
}

// The dock as the program lays it out: in a column of docks inside a main
// window, whose own dock areas do not hold it. Floated, it is a tool window
// of the main window; its float button, a double-click on its title and
// closing it each take it back into its place in the column, shown. Docked
// again, its edges no longer resize it as the floating window's did.
TEST_F(SceneView, AFloatingDockGoesBackIntoItsColumn) {
  QMainWindow main;
  CUIFormLoader loader;
  QDockWidget *docked = dockInColumn(main, loader);
  ASSERT_NE(docked, nullptr);
  QWidget *column = main.centralWidget();
  main.show();
  ASSERT_TRUE(zntest::waitExposed(&main));
  // Its place in the column; docked again, it fills the column less 2
  // pixels.
  const QRect place = docked->geometry();
  const auto inPlace = [&] {
    const QRect now = docked->geometry();
    return now.topLeft() == place.topLeft() && place.width() - now.width() <= 2 && place.width() >= now.width() &&
           place.height() - now.height() <= 2 && place.height() >= now.height();
  };
  auto *floatButton = docked->findChild<QAbstractButton *>("qt_dockwidget_floatbutton");
  auto *closeButton = docked->findChild<QAbstractButton *>("qt_dockwidget_closebutton");
  ASSERT_TRUE(floatButton && closeButton);
  const QPoint title(20, docked->widget()->geometry().top() / 2);

  const struct {
    const char *how;
    std::function<void()> dock;
  } cases[] = {
      {"float button", [&] { QTest::mouseClick(floatButton, Qt::LeftButton); }},
      {"double-click on the title", [&] { QTest::mouseDClick(docked, Qt::LeftButton, {}, title); }},
      {"close button", [&] { QTest::mouseClick(closeButton, Qt::LeftButton); }},
      {"close", [&] { EXPECT_FALSE(docked->close()); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.how);
    QTest::mouseClick(floatButton, Qt::LeftButton);
    ASSERT_TRUE(docked->isFloating());
    ASSERT_TRUE(zntest::waitExposed(docked));
    EXPECT_EQ(docked->windowType(), Qt::Tool);
    EXPECT_EQ(docked->windowHandle()->transientParent(), main.windowHandle());
    EXPECT_TRUE(closeButton->isVisible());
    c.dock();
    EXPECT_FALSE(docked->isFloating());
    EXPECT_TRUE(docked->isVisible());
    EXPECT_EQ(docked->parentWidget(), column);
    EXPECT_TRUE(inPlace()) << docked->geometry().width() << " x " << docked->geometry().height();
  }

  // The floating window's left edge dragged 40 pixels: docked, nothing moves.
  const QRect before = docked->geometry();
  const QPoint edge(1, docked->height() / 2);
  QTest::mousePress(docked, Qt::LeftButton, {}, edge);
  QTest::mouseMove(docked, edge + QPoint(20, 0));
  QTest::mouseMove(docked, edge + QPoint(40, 0));
  QTest::mouseRelease(docked, Qt::LeftButton, {}, edge + QPoint(40, 0));
  EXPECT_EQ(docked->geometry(), before);
}

// Floated out of its column, the dock comes out 48 pixels right of and
// below its place there, the other way along an axis where that would leave
// the screen; held by its title it follows the pointer, unless the pointer
// only shakes as in a click.
TEST_F(SceneView, AFloatingDockComesOutBesideItsPlaceAndIsMovedByItsTitle) {
  QMainWindow main;
  CUIFormLoader loader;
  QDockWidget *docked = dockInColumn(main, loader);
  ASSERT_NE(docked, nullptr);
  const QRect screen = main.screen()->availableGeometry();
  // The main window 10 pixels from the screen's right or bottom edge.
  const int right = screen.right() + 1 - main.width() - 10, bottom = screen.bottom() + 1 - main.height() - 10;
  const struct {
    const char *where;
    QPoint main;
    QPoint offset;
  } places[] = {
      {"right of it", {right, 100}, {-48, 48}},
      {"at the bottom", {100, bottom}, {48, -48}},
      {"at the bottom right", {right, bottom}, {-48, -48}},
      {"in the open", {100, 100}, {48, 48}},
  };
  auto *floatButton = docked->findChild<QAbstractButton *>("qt_dockwidget_floatbutton");
  ASSERT_NE(floatButton, nullptr);
  main.show();
  ASSERT_TRUE(zntest::waitExposed(&main));
  for (const auto &c : places) {
    SCOPED_TRACE(c.where);
    if (docked->isFloating())
      QTest::mouseClick(floatButton, Qt::LeftButton);
    ASSERT_FALSE(docked->isFloating());
    main.move(screen.topLeft() + c.main);
    ASSERT_TRUE(zntest::waitFor([&] { return main.pos() == screen.topLeft() + c.main; }));
    const QRect place(docked->mapToGlobal(QPoint(0, 0)), docked->size());
    QTest::mouseClick(floatButton, Qt::LeftButton);
    ASSERT_TRUE(docked->isFloating());
    ASSERT_TRUE(zntest::waitExposed(docked));
    const QRect floated = docked->frameGeometry();
    EXPECT_EQ(floated.topLeft() - place.topLeft(), c.offset)
        << "out by " << (floated.left() - place.left()) << ", " << (floated.top() - place.top());
    EXPECT_TRUE(screen.contains(floated));
  }

  const QPoint title(docked->width() / 3, docked->widget()->geometry().top() / 2);
  const struct {
    const char *how;
    QPoint by;
    QPoint moves;
  } cases[] = {
      {"dragged", {-60, 45}, {-60, 45}},
      {"shaken in a click", {2, 1}, {0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.how);
    const QPoint before = docked->pos();
    const QPoint from = docked->mapToGlobal(title);
    QTest::mousePress(docked, Qt::LeftButton, {}, title);
    // The pointer's place on the screen in steps, whatever the window's.
    for (int i = 1; i <= 3; ++i)
      QTest::mouseMove(docked, docked->mapFromGlobal(from + c.by * i / 3));
    QTest::mouseRelease(docked, Qt::LeftButton, {}, docked->mapFromGlobal(from + c.by));
    EXPECT_TRUE(zntest::waitFor([&] { return docked->pos() == before + c.moves; }))
        << docked->pos().x() << ", " << docked->pos().y();
    EXPECT_TRUE(docked->isFloating());
  }
}

TEST_F(SceneView, ADroppedCameraBecomesTheViewsCameraAndARemovedOneFallsBack) {
  auto *other = zntest::newKitObject<zntest::TestCamera>(zntest::TestCameraId, "Other");
  ASSERT_NE(other, nullptr);
  other->SetParentT(scene);
  const int steps = ZnContext::GetHistory()->GetSize();
  CUIDragObject payload(other);
  const QPoint p = centre();
  QDragEnterEvent enter(p, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(p, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  EXPECT_TRUE(move.isAccepted());
  QDropEvent drop(QPointF(p), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  other->calls.clear();
  camera->calls.clear();
  viewport->grabFramebuffer();
  EXPECT_FALSE(other->calls.empty());
  EXPECT_TRUE(camera->calls.empty());
  EXPECT_EQ(ZnContext::GetHistory()->GetSize(), steps);

  // Gone from the scene, the view falls back to the default camera.
  other->SetParentT(nullptr);
  other->Release();
  camera->calls.clear();
  viewport->grabFramebuffer();
  EXPECT_FALSE(camera->calls.empty());
}

// The view's camera taken away by the history, while the default camera asked
// for is that very camera (as the program's is, found by its name while it
// goes): the view draws none, and the step back brings the camera into it.
TEST_F(SceneView, AViewsCameraTakenAwayLeavesItGreyAndComesBackWithTheStepBack) {
  struct Case {
    const char *what;
    bool created; // the step taken back is the camera's creation, else its deletion
  };
  const Case cases[] = {{"deleted, then Undo", false}, {"its creation undone, then Redo", true}};
  ZnHistory *history = ZnContext::GetHistory();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto *shot = zntest::newKitObject<zntest::TestCamera>(zntest::TestCameraId, "Shot");
    ASSERT_NE(shot, nullptr);
    shot->SetParentT(scene);
    shot->Release();
    const uint16_t id = shot->GetId();
    // A new scene: the view asks for the default camera (the history starts
    // afresh).
    g_pDefaultCamera = shot;
    ZnContext::SetSceneNode(nullptr);
    ZnContext::SetSceneNode(scene);
    if (c.created)
      history->Insert(new ZnNodeState(id), "Create");
    ASSERT_EQ(pixel(viewport->grabFramebuffer(), 0.5, 0.5).rgb(), qRgb(255, 255, 255));

    if (c.created) {
      history->Undo();
    } else {
      CUIContext::DeleteNode(shot);
      CUIContext::Commit("Delete");
    }
    g_pDefaultCamera = nullptr;
    ASSERT_EQ(CEBFactoryObject::GetObjectA(id), nullptr);
    const QColor grey = pixel(viewport->grabFramebuffer(), 0.5, 0.5);
    EXPECT_NEAR(grey.red(), 128, 1) << "not grey";

    c.created ? history->Redo() : history->Undo();
    auto *back = dynamic_cast<zntest::TestCamera *>(CEBFactoryObject::GetObjectA(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(pixel(viewport->grabFramebuffer(), 0.5, 0.5).rgb(), qRgb(255, 255, 255));
    EXPECT_FALSE(back->calls.empty()) << "not drawn through the camera brought back";
    history->Clear();
    back->SetParentT(nullptr);
  }
}

TEST_F(SceneView, ARefusedDropIsRejected) {
  QMimeData plain;
  plain.setText("text");
  QDragEnterEvent enter(centre(), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(centre(), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  EXPECT_FALSE(move.isAccepted());
}

TEST_F(SceneView, TheAspectFrameFitsItsChild) {
  CUIFormLoader loader;
  std::unique_ptr<QWidget> frame(loader.CreateWidget("ZnxAspectFrame", nullptr, "Frame"));
  ASSERT_NE(frame, nullptr);
  auto *child = new QWidget(frame.get());
  struct Case {
    int w, h;
    double aspect;
    QRect expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {400, 200, 4.0 / 3.0, QRect(67, 0, 266, 200)},   // bands left and right
      {300, 400, 4.0 / 3.0, QRect(0, 87, 300, 225)},   // bands above and below
      {401, 301, 4.0 / 3.0, QRect(0, 0, 401, 300)},    // one line over: the height keeps to trunc
      {320, 240, 4.0 / 3.0, QRect(0, 0, 401, 300)},    // exact fit: the child keeps its geometry
      {200, 100, 0.0, QRect(0, 0, 401, 300)},          // hostile aspects are ignored
      {200, 100, -2.0, QRect(0, 0, 401, 300)},
      {200, 100, nan, QRect(0, 0, 401, 300)},
      {200, 100, inf, QRect(0, 0, 401, 300)},
  };
  zntest::LogCapture log;
  for (const Case &c : cases) {
    frame->resize(c.w, c.h);
    frame->setProperty("aspect", c.aspect);
    QApplication::processEvents();
    EXPECT_EQ(child->geometry(), c.expected) << c.w << " x " << c.h << " at " << c.aspect;
  }
  EXPECT_EQ(frame->property("aspect").toDouble(), 4.0 / 3.0);
  EXPECT_TRUE(log.contains("[ZnxAspectFrame] The aspect ratio")) << log.all();
}

TEST_F(SceneView, TheRulersSpanTheLetterBoxedViewport) {
  for (const QSize size : {QSize(600, 250), QSize(300, 500), QSize(400, 330)}) {
    dock->resize(size);
    QApplication::processEvents();
    // The rulers' spans meet the viewport's edges.
    const int left = hRuler->property("leftOffset").toInt();
    const int right = hRuler->property("rightOffset").toInt();
    const int top = vRuler->property("topOffset").toInt();
    const int bottom = vRuler->property("bottomOffset").toInt();
    const QPoint v = viewport->mapTo(hRuler->parentWidget(), QPoint(0, 0));
    EXPECT_EQ(hRuler->x() + left, v.x()) << size.width() << " x " << size.height();
    EXPECT_EQ(hRuler->x() + hRuler->width() - right, v.x() + viewport->width() + 2);
    EXPECT_EQ(vRuler->y() + top, v.y());
    EXPECT_EQ(vRuler->y() + vRuler->height() - bottom, v.y() + viewport->height() + 2);
  }
}

} // namespace

namespace {

// Runs of pixels of a colour along row y of the picture.
int runs(const QImage &image, int y, QRgb colour) {
  int count = 0;
  bool in = false;
  for (int x = 0; x < image.width(); ++x) {
    const bool hit = (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    count += hit && !in;
    in = hit;
  }
  return count;
}

void setF32(const char *key, std::vector<float> values) {
  CEBRegistry::SetC(key, CEBData::TypeF32, static_cast<uint32_t>(values.size()), 0, values.data());
}

void setU32(const char *key, uint32_t value) { CEBRegistry::SetC(key, CEBData::TypeU32, 1, 0, &value); }

std::vector<float> guides(const char *key) {
  std::vector<float> out;
  if (CEBRegistry::GetType(key) != CEBData::TypeF32ARRAY)
    return out;
  const auto *array = static_cast<const CEBArray<float> *>(CEBRegistry::Get(key));
  for (int32_t i = 0; array && i < array->GetSize(); ++i)
    out.push_back(*array->GetAt(i));
  return out;
}

} // namespace

TEST_F(SceneView, TheGridDrawsWhereItsSpacingPutsIt) {
  // Only guides by default (and there are none): the background shows.
  const int row = viewport->height() / 20; // between grid lines
  QImage image = viewport->grabFramebuffer();
  EXPECT_EQ(runs(image, row, qRgb(255, 0, 0)), 0);

  setF32("Grid color", {1, 0, 0, 1});
  setU32("Grid visisble", 1);
  image = viewport->grabFramebuffer();
  EXPECT_EQ(runs(image, row, qRgb(255, 0, 0)), 9); // 0.1 to 0.9

  struct Case {
    float spacing;
    int lines;
  };
  const Case cases[] = {{0.3f, 3}, {0.0f, 1}, {-0.2f, 1}, {std::nanf(""), 1}, {0.0005f, 1}, {0.5f, 1}};
  for (const Case &c : cases) {
    zntest::LogCapture log;
    setF32("Horizontal grid spacing", {c.spacing});
    image = viewport->grabFramebuffer();
    EXPECT_EQ(runs(image, row, qRgb(255, 0, 0)), c.lines) << c.spacing;
    // Warned once while the spacing stays hostile.
    if (c.spacing == 0.0f)
      EXPECT_TRUE(log.contains("[ZnxRulerControl] A grid spacing below 0.001")) << log.all();
  }
}

TEST_F(SceneView, CentreLinesBorderAndGuidesDrawInTheirColours) {
  setF32("Center lines color", {0, 1, 0, 1});
  setU32("Center lines visisble", 1);
  setF32("Safety border color", {1, 0, 1, 1});
  setU32("Safety border visisble", 1);
  setF32("Safety border distance", {0.25f});
  const QImage image = viewport->grabFramebuffer();
  const int row = viewport->height() / 10;
  EXPECT_EQ(runs(image, row, qRgb(0, 255, 0)), 1);
  // The border's sides at 0.25 and 0.75 cross the middle row.
  EXPECT_EQ(runs(image, viewport->height() / 2 + 30, qRgb(255, 0, 255)), 2);
  EXPECT_EQ(runs(image, row, qRgb(255, 0, 255)), 0);
}

TEST_F(SceneView, GuidesAreDraggedOutOfTheRulersAndSaved) {
  // A press on the horizontal ruler off a marker starts a horizontal line,
  // a guide of the vertical ruler; released into the view it stays.
  const QPoint start(hRuler->width() / 2, 10);
  const QPoint inView = viewport->mapTo(hRuler->window(), QPoint(20, viewport->height() / 4));
  const QPoint inRuler = hRuler->mapFrom(hRuler->window(), inView);
  QTest::mousePress(hRuler, Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(hRuler, inRuler);
  QTest::mouseRelease(hRuler, Qt::LeftButton, Qt::NoModifier, inRuler);
  std::vector<float> v = guides("Vertical guides");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NEAR(v[0], 0.25, 0.02);

  // The guide draws across the view in the guides' colour.
  setF32("Guides color", {1, 1, 0, 1});
  QImage image = viewport->grabFramebuffer();
  const int y = static_cast<int>(v[0] * viewport->height());
  bool yellow = false;
  for (int dy = -2; dy <= 2; ++dy)
    yellow = yellow || (image.pixel(3, y + dy) & 0xFFFFFF) == 0xFFFF00;
  EXPECT_TRUE(yellow);

  // Pressed and released in the ruler: the new guide is outside the frame
  // and goes.
  QTest::mouseClick(hRuler, Qt::LeftButton, Qt::NoModifier, start);
  EXPECT_EQ(guides("Vertical guides").size(), 1u);

  // Its marker on the vertical ruler grabs it: dragged out of the frame, it
  // is deleted.
  const int top = vRuler->property("topOffset").toInt();
  const int span = vRuler->height() - top - vRuler->property("bottomOffset").toInt();
  const QPoint marker(5, static_cast<int>(span * v[0] + top) + 3);
  QTest::mousePress(vRuler, Qt::LeftButton, Qt::NoModifier, marker);
  QTest::mouseMove(vRuler, marker + QPoint(0, 20));
  QTest::mouseRelease(vRuler, Qt::LeftButton, Qt::NoModifier, marker + QPoint(0, 20));
  v = guides("Vertical guides");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NEAR(v[0], 0.25 + 20.0 / span, 0.01);
  QTest::mousePress(vRuler, Qt::LeftButton, Qt::NoModifier, QPoint(5, static_cast<int>(span * v[0] + top)));
  QTest::mouseMove(vRuler, QPoint(5, -50));
  QTest::mouseRelease(vRuler, Qt::LeftButton, Qt::NoModifier, QPoint(5, -50));
  EXPECT_TRUE(guides("Vertical guides").empty());
  EXPECT_TRUE(guides("Horizontal guides").empty());
}

TEST_F(SceneView, TheCornerDragsOutAGuideOnEachRuler) {
  const QPoint inView = viewport->mapTo(corner->window(), QPoint(viewport->width() / 2, viewport->height() / 2));
  const QPoint there = corner->mapFrom(corner->window(), inView);
  QTest::mousePress(corner, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QTest::mouseMove(corner, there);
  QTest::mouseRelease(corner, Qt::LeftButton, Qt::NoModifier, there);
  const std::vector<float> h = guides("Horizontal guides"), v = guides("Vertical guides");
  ASSERT_EQ(h.size(), 1u);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NEAR(h[0], 0.5, 0.02);
  EXPECT_NEAR(v[0], 0.5, 0.02);
  // A corner click alone leaves nothing new.
  QTest::mouseClick(corner, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(guides("Horizontal guides").size(), 1u);
  EXPECT_EQ(guides("Vertical guides").size(), 1u);
}

TEST_F(SceneView, GridSettingsWritesTheElevenKeysOnOkAndNothingOnCancel) {
  // The dialog a double-click opens takes the click's last release, so Qt
  // holds the button down after it; let it go, as the user's hand would,
  // or the next test's keys come with the button held.
  const auto letGo = [](QWidget *widget, QPoint at) {
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
      QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
  };
  const auto *visible = static_cast<const uint32_t *>(CEBRegistry::Get("Grid visisble"));
  const auto *spacing = static_cast<const float *>(CEBRegistry::Get("Horizontal grid spacing"));
  ASSERT_TRUE(visible && spacing);
  EXPECT_EQ(*visible, 0u);
  ZnHistory *history = ZnContext::GetHistory();
  history->ClearDirty();
  {
    zntest::ModalAnswer answer;
    answer.then([](QWidget *dialog) {
      EXPECT_EQ(dialog->windowTitle(), "Grid settings");
      auto *property = dialog->findChild<QComboBox *>("Property");
      ASSERT_NE(property, nullptr);
      EXPECT_EQ(property->currentIndex(), 1);
      EXPECT_FALSE(dialog->findChild<QWidget *>("Distance")->isVisibleTo(dialog));
      EXPECT_TRUE(dialog->findChild<QWidget *>("HSpacing")->isVisibleTo(dialog));
      dialog->findChild<QCheckBox *>("Visible")->setChecked(true);
      dialog->findChild<QWidget *>("HSpacing")->setProperty("value", 25.0);
      // The border's row shows the distance only.
      property->setCurrentIndex(3);
      emit property->activated(3);
      EXPECT_TRUE(dialog->findChild<QWidget *>("Distance")->isVisibleTo(dialog));
      EXPECT_FALSE(dialog->findChild<QWidget *>("HSpacing")->isVisibleTo(dialog));
      EXPECT_FALSE(dialog->findChild<QCheckBox *>("Visible")->isChecked());
      qobject_cast<QDialog *>(dialog)->accept();
    });
    QTest::mouseDClick(corner, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(answer.pending(), 0);
    letGo(corner, QPoint(5, 5));
  }
  EXPECT_EQ(*visible, 1u);
  EXPECT_FLOAT_EQ(*spacing, 0.25f);
  for (const char *key : keys)
    EXPECT_NE(CEBRegistry::GetType(key), 0u) << key;
  // The scene's file holds them: a close asks before they are lost.
  EXPECT_TRUE(history->IsDirty());
  history->ClearDirty();

  // Cancelled, nothing changes; the list starts at the grid again.
  {
    zntest::ModalAnswer answer;
    answer.then([](QWidget *dialog) {
      auto *property = dialog->findChild<QComboBox *>("Property");
      EXPECT_EQ(property->currentIndex(), 1);
      EXPECT_TRUE(dialog->findChild<QCheckBox *>("Visible")->isChecked());
      dialog->findChild<QCheckBox *>("Visible")->setChecked(false);
      dialog->findChild<QWidget *>("HSpacing")->setProperty("value", 50.0);
      qobject_cast<QDialog *>(dialog)->reject();
    });
    QTest::mouseDClick(hRuler, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    EXPECT_EQ(answer.pending(), 0);
    letGo(hRuler, QPoint(50, 10));
  }
  EXPECT_EQ(*visible, 1u);
  EXPECT_FLOAT_EQ(*spacing, 0.25f);
  // OK with nothing changed leaves the scene unchanged too.
  {
    zntest::ModalAnswer answer;
    answer.then([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->accept(); });
    QTest::mouseDClick(corner, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(answer.pending(), 0);
    letGo(corner, QPoint(5, 5));
  }
  EXPECT_FALSE(history->IsDirty());
}

TEST_F(SceneView, ThePaletteFollowsTheToolsAndTheSelection) {
  auto *entryA = zntest::kitToolEntry(zntest::ToolAId);
  auto *entryB = zntest::kitToolEntry(zntest::ToolBId);
  ASSERT_TRUE(entryA && entryB);
  entryA->supports = entryB->supports = zntest::supportsAnyNode;
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->Select(quad);
  QToolButton *a = nullptr, *b = nullptr;
  for (QToolButton *button : dock->findChildren<QToolButton *>()) {
    if (button->toolTip() == "Tool A")
      a = button;
    if (button->toolTip() == "Tool B")
      b = button;
  }
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->isVisible() && b->isVisible());
  EXPECT_EQ(a->size(), QSize(25, 25));

  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(selection->GetSingleTool(), kitTool(zntest::ToolBId));
  EXPECT_TRUE(b->isChecked());
  selection->Select(tool);
  EXPECT_TRUE(a->isChecked());
  EXPECT_FALSE(b->isChecked());

  // Removed, a tool's button hides; added again, the same button returns in
  // its place.
  const QPoint place = b->pos();
  entryB->supports = {};
  selection->UnSelect(quad);
  selection->Select(quad);
  EXPECT_FALSE(b->isVisible());
  entryB->supports = zntest::supportsAnyNode;
  selection->UnSelect(quad);
  selection->Select(quad);
  EXPECT_TRUE(b->isVisible());
  EXPECT_EQ(b->pos(), place);
  selection->UnSelect(quad);
  entryA->supports = entryB->supports = {};
}

TEST_F(SceneView, ANodeDroppedOnANodePastesUnderThePointerTheTargetBlueWhileDragged) {
  auto *loose = zntest::newKitObject<zntest::KitQuadNode>(zntest::QuadNodeId, "Loose");
  ASSERT_NE(loose, nullptr);
  CUIDragObject payload(loose);
  const QPoint p = centre() + QPoint(10, 0);
  QDragEnterEvent enter(p, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(p, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  ASSERT_TRUE(move.isAccepted());
  EXPECT_EQ(viewport->grabFramebuffer().pixel(viewport->width() / 2, viewport->height() / 2) & 0xFFFFFF, 0x0000FFu);

  CEBPtrArray<ZnNode> before;
  quad->GetChildren(&before);
  QDropEvent drop(QPointF(p), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  CEBPtrArray<ZnNode> after;
  quad->GetChildren(&after);
  EXPECT_EQ(after.GetSize(), before.GetSize() + 1);
  // The highlight is gone with the drop.
  EXPECT_EQ(viewport->grabFramebuffer().pixel(viewport->width() / 2, viewport->height() / 2) & 0xFFFFFF, 0xFFFFFFu);
  loose->Release();
}

bool ctrlHeld(int key) { return key == VK_CONTROL || key == VK_LCONTROL; }
bool noneHeld(int) { return false; }

// The keys held at the drop decide: Ctrl pressed after the drag began copies
// the node there, Ctrl let go before the drop moves it, whatever the
// keyboard's state (which a running drag keeps from the program) or the
// drag's moves said. The cursor follows the keys from move to move.
TEST_F(SceneView, TheKeysHeldAtTheDropDecideBetweenCopyAndMove) {
  auto *node = zntest::newKitObject<ZnNode>(zntest::TestNodeId, "Node");
  ASSERT_NE(node, nullptr);
  node->SetParentT(scene);
  node->Release();
  struct Case {
    const char *what;
    bool ctrlAtPress; // the keyboard's state, from before the drag
    Qt::KeyboardModifiers moving, dropping;
    bool copied;
  } const cases[] = {
      {"Ctrl pressed during the drag", false, Qt::NoModifier, Qt::ControlModifier, true},
      {"Ctrl let go during the drag", true, Qt::ControlModifier, Qt::NoModifier, false},
  };
  ZnHistory *history = ZnContext::GetHistory();
  const QPoint p = centre();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    history->Clear();
    const PXWKEYSTATEHOOK previous = pxwKeyboardSetStateHook(c.ctrlAtPress ? &ctrlHeld : &noneHeld);
    CUIDragObject payload(static_cast<CEBFactoryObject *>(node));
    QDragEnterEvent enter(p, Qt::CopyAction | Qt::MoveAction, &payload, Qt::LeftButton, c.moving);
    QApplication::sendEvent(viewport, &enter);
    for (const Qt::KeyboardModifiers keys : {c.moving, c.dropping}) {
      QDragMoveEvent move(p, Qt::CopyAction | Qt::MoveAction, &payload, Qt::LeftButton, keys);
      QApplication::sendEvent(viewport, &move);
      EXPECT_TRUE(move.isAccepted());
      EXPECT_EQ(move.dropAction(), keys ? Qt::CopyAction : Qt::MoveAction) << "the cursor tells a copy from a move";
    }
    // The drop comes after a last move without the key change.
    QDragMoveEvent last(p, Qt::CopyAction | Qt::MoveAction, &payload, Qt::LeftButton, c.moving);
    QApplication::sendEvent(viewport, &last);
    QDropEvent drop(QPointF(p), Qt::CopyAction | Qt::MoveAction, &payload, Qt::LeftButton, c.dropping);
    QApplication::sendEvent(viewport, &drop);
    pxwKeyboardSetStateHook(previous);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_NE(quad->GetFirstChild(), nullptr);
    EXPECT_EQ(quad->GetFirstChild() == node, !c.copied);
    EXPECT_EQ(node->GetParent(), c.copied ? static_cast<ZnNode *>(scene) : static_cast<ZnNode *>(quad));
    history->Undo();
    EXPECT_EQ(quad->GetFirstChild(), nullptr);
    EXPECT_EQ(node->GetParent(), scene);
  }
  history->Clear();
}

TEST_F(SceneView, ADropTargetRemovedDuringTheDragIsForgotten) {
  auto *loose = zntest::newKitObject<zntest::KitQuadNode>(zntest::QuadNodeId, "Loose");
  ASSERT_NE(loose, nullptr);
  CUIDragObject payload(loose);
  const QPoint p = centre();
  QDragEnterEvent enter(p, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(p, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  ASSERT_TRUE(move.isAccepted());
  // The quad leaves the scene and goes while the drag goes on.
  quad->SetParentT(nullptr);
  quad->Release();
  quad = nullptr;
  viewport->grabFramebuffer();
  QDropEvent drop(QPointF(p), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  CEBPtrArray<ZnNode> children;
  scene->GetChildren(&children);
  EXPECT_EQ(children.GetSize(), 0);
  loose->Release();
}

// A camera whose view cannot be inverted: no window point maps into the
// scene through it.
class FlatCamera : public zntest::TestCamera {
public:
  void OnTransform(uint32_t flags) override {
    zntest::TestCamera::OnTransform(flags);
    glScaled(0.0, 0.0, 0.0);
  }
};

TEST_F(SceneView, ADropThatCannotBeMappedPastesAtTheTargetsOrigin) {
  const QPoint p = centre() + QPoint(30, -25);
  // The animation cell's position key at 0 once dropped through a camera.
  const auto dropCell = [&]() -> std::vector<double> {
    CUIDragObject payload(CEBRepository::GetEntry(zntest::TestAnimationCellId));
    QDragEnterEvent enter(p, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(p, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(p), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    if (!move.isAccepted() || !drop.isAccepted())
      return {};
    CEBPtrArray<ZnNode> children;
    scene->GetChildren(&children);
    for (ZnNode *child : children)
      if (child->GetClassId() == zntest::TestAnimationCellId) {
        ZnKeyframeItem *item = child->GetRecord().Find(1792)->GetItem(0.0f);
        const auto *xyz = static_cast<const double *>(item ? item->GetO()->GetData() : nullptr);
        std::vector<double> position = xyz ? std::vector<double>{xyz[0], xyz[1], xyz[2]} : std::vector<double>{};
        child->SetParentT(nullptr);
        return position;
      }
    return {};
  };
  // Beside the quad, the drop lands on the scene: through the kit camera
  // under the pointer, through a flat one at the origin.
  std::vector<double> at = dropCell();
  ASSERT_EQ(at.size(), 3u);
  EXPECT_NEAR(at[0], 30.0 * 200.0 / viewport->width(), 1.0);
  EXPECT_NEAR(at[1], 25.0 * 200.0 / viewport->height(), 1.0);

  auto *flat = new FlatCamera;
  flat->SetName("Flat");
  g_pDefaultCamera = flat;
  ZnContext::SetSceneNode(nullptr);
  ZnContext::SetSceneNode(scene);
  at = dropCell();
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(at, (std::vector<double>{0.0, 0.0, 0.0}));
  g_pDefaultCamera = camera;
  ZnContext::SetSceneNode(nullptr);
  flat->Release();
}

TEST_F(SceneView, TheViewFollowsTheScenesAspectAndIgnoresHostileOnes) {
  // A scene with its aspect channel: the view takes its value when the scene
  // becomes current and at every evaluation.
  ZnContext::SetSceneNode(nullptr);
  zntest::TestDynamicF64 *aspect = zntest::newDynamicF64(1, "Aspect ratio", 1799);
  ASSERT_NE(aspect, nullptr);
  scene->GetRecord().AddLast(aspect);
  auto *value = static_cast<double *>(aspect->MakeOutputData());
  // Not evaluated yet, its output is 0: no value, no warning.
  {
    zntest::LogCapture quiet;
    ZnContext::SetSceneNode(scene);
    EXPECT_FALSE(quiet.contains("[ZnxSceneViewControl]")) << quiet.all();
    ZnContext::SetSceneNode(nullptr);
  }
  *value = 2.0;
  ZnContext::SetSceneNode(scene);
  QApplication::processEvents();
  EXPECT_NEAR(double(viewport->width() + 4) / (viewport->height() + 4), 2.0, 0.02);

  const auto emitAspect = [&](double a) {
    double previous = *value;
    *value = a;
    aspect->OnEvaluateOutputEmitSignal(0.0f, &previous, value);
    QApplication::processEvents();
  };
  emitAspect(1.0);
  EXPECT_NEAR(double(viewport->width() + 4) / (viewport->height() + 4), 1.0, 0.02);
  zntest::LogCapture log;
  for (double hostile : {0.0, -1.5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    emitAspect(hostile);
  EXPECT_NEAR(double(viewport->width() + 4) / (viewport->height() + 4), 1.0, 0.02);
  EXPECT_TRUE(log.contains("is ignored: the previous one stays")) << log.all();
}

TEST_F(SceneView, ARulerWithoutASpanStartsNoGuideAndDropsOneThatIsNoNumber) {
  // A guide on the horizontal ruler, from the vertical one.
  const QPoint inView = viewport->mapTo(vRuler->window(), QPoint(viewport->width() / 2, 10));
  const QPoint there = vRuler->mapFrom(vRuler->window(), inView);
  QTest::mousePress(vRuler, Qt::LeftButton, Qt::NoModifier, QPoint(10, vRuler->height() / 2));
  QTest::mouseMove(vRuler, there);
  QTest::mouseRelease(vRuler, Qt::LeftButton, Qt::NoModifier, there);
  std::vector<float> h = guides("Horizontal guides");
  ASSERT_EQ(h.size(), 1u);

  // Squeezed to nothing, the horizontal ruler takes no new guide.
  const int left = hRuler->property("leftOffset").toInt();
  hRuler->setProperty("leftOffset", hRuler->width());
  QTest::mouseClick(vRuler, Qt::LeftButton, Qt::NoModifier, QPoint(10, vRuler->height() / 2));
  EXPECT_EQ(guides("Horizontal guides").size(), 1u);

  // A guide grabbed before the squeeze and dragged after it is no number:
  // it goes like one dropped outside the frame.
  hRuler->setProperty("leftOffset", left);
  const int span = hRuler->width() - left - hRuler->property("rightOffset").toInt();
  const QPoint marker(static_cast<int>(span * h[0] + left), 5);
  QTest::mousePress(hRuler, Qt::LeftButton, Qt::NoModifier, marker);
  hRuler->setProperty("leftOffset", hRuler->width());
  QTest::mouseMove(hRuler, marker + QPoint(5, 0));
  QTest::mouseRelease(hRuler, Qt::LeftButton, Qt::NoModifier, marker + QPoint(5, 0));
  EXPECT_TRUE(guides("Horizontal guides").empty());
}

// A scene whose preferences hold the overlay's keys in other types than
// the corner's: each is read as its default, with one warning. The keys must
// not exist yet and keep their wrong types for good, so the working side runs
// in a fresh run of the program.
TEST(SceneViewKeys, KeysOfAnotherTypeAreReadAsTheirDefaults) {
  zntest::TempDir folder;
  EXPECT_TRUE(zntest::passesInAFreshRun("SceneViewKeys.KeysOfAnotherTypeInAFreshRun", folder.path()));
}

TEST(SceneViewKeys, KeysOfAnotherTypeInAFreshRun) {
  if (!zntest::inAFreshRun())
    GTEST_SKIP() << "run by KeysOfAnotherTypeAreReadAsTheirDefaults";
  ASSERT_FALSE(CEBRegistry::Exists("Grid visisble"));
  const float wrong[4] = {1, 1, 1, 1};
  CEBRegistry::SetC("Grid visisble", CEBData::TypeF32, 4, 0, const_cast<float *>(wrong));
  CEBRegistry::SetC("Horizontal grid spacing", CEBData::TypeF32, 4, 0, const_cast<float *>(wrong));
  zntest::TestScene *scene = zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId, "Scene");
  zntest::TestCamera *camera = zntest::newKitObject<zntest::TestCamera>(zntest::TestCameraId, "Camera");
  g_pDefaultCamera = camera;
  ZnContext::SetSceneNode(scene);
  {
    zntest::LogCapture log;
    CUIFormLoader loader;
    const std::unique_ptr<QWidget> dock(loader.CreateWidget("ZnxDockSceneView", nullptr, "Dock"));
    dock->resize(400, 300);
    dock->show();
    ASSERT_TRUE(zntest::waitExposed(dock.get()));
    auto *viewport = dock->findChild<QOpenGLWidget *>("Viewport");
    viewport->grabFramebuffer();
    viewport->grabFramebuffer();
    EXPECT_EQ(log.count(0, "[ZnxRulerControl] The preference [Grid visisble] is not of its own type and count"), 1)
        << log.all();
    EXPECT_EQ(log.count(0, "[ZnxRulerControl] The preference [Horizontal grid spacing]"), 1);
    // The grid's default visibility is off: nothing but the scene.
    setF32("Grid color", {1, 0, 0, 1});
    EXPECT_EQ(runs(viewport->grabFramebuffer(), viewport->height() / 20, qRgb(255, 0, 0)), 0);
  }
  ZnContext::SetSceneNode(nullptr);
  g_pDefaultCamera = nullptr;
  camera->Release();
  scene->Release();
}
