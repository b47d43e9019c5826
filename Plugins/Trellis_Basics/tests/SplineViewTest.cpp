// The curve editor on a page like the main window's "Curves" page, over real
// kernel nodes of the basic plug-in: what it lists and fits, what it paints,
// and the edits of the mouse, the menu and the named commands.
#include "BasicsKit.h"

#include "kit/NodeText.h"
#include "kit/TestPaths.h"

#include "CEBData.h"
#include "CEBFactoryPluginMgr.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnHistory.h"
#include "ZnHistoryItem.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnNode.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "kit/WindowWait.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

// Releases a kernel object at scope end.
using basicstest::Held;

// The times of the channel's keys, in list order.
std::string Times(ZnInterpolator *channel) {
  std::string times;
  for (ZnKeyframeItem *item = channel->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem())
    times += (times.empty() ? "" : " ") + std::to_string(int(item->GetO()->GetFrame()));
  return times;
}

constexpr uint32_t kColorNode = 1794;
constexpr uint32_t kTransformNode = 1795;

// Keys of one channel as node text: (time, values, type) triples.
std::string F64Keys(const std::vector<std::tuple<float, std::string, int>> &keys) {
  std::string text;
  for (const auto &[time, values, type] : keys)
    text += "ZnxBasicF64Keyframe { Input { \"F64\", 3 } Frame { " + std::to_string(time) + " } Data { " + values +
            " } Type { " + std::to_string(type) + " } Tangent 1 { 0, 0, 0 } Tangent 2 { 0, 0, 0 } } ";
  return text;
}

std::string TransformText(const std::string &keys) {
  return "Name { \"Mover\" } Record { ZnxBasicF64Interpolator { Name { \"Translation\" } LogicalId { 1792 } "
         "Input { \"F64\", 3 } Output { \"F64\", 3 } Data { 0, 0, 0 } KeyframeList { " +
         keys + " } } }";
}

class SplineView : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static bool loaded = CEBFactoryPluginMgr::Load((zntest::binDir() / "Plugins" / "ZnKernel_Basics.znx").c_str());
    ASSERT_TRUE(loaded);
  }
  void SetUp() override {
    ZnContext::GetTimeMgr()->SetRange(0, 10000);
    ZnContext::GetTimeMgr()->SetAbs(0);
    ZnContext::GetSelectionMgr()->Select(0.0f, 0.0f);
    ZnContext::GetHistory()->Clear();
    m_pPage = std::make_unique<QWidget>();
    auto *grid = new QGridLayout(m_pPage.get());
    for (const char *name : {"NameLabel", "StatusLabel"})
      grid->addWidget(new QLabel(m_pPage.get()), 0, name[0] == 'N' ? 0 : 3);
    m_pPage->findChildren<QLabel *>()[0]->setObjectName("NameLabel");
    m_pPage->findChildren<QLabel *>()[1]->setObjectName("StatusLabel");
    auto *property = new QComboBox(m_pPage.get());
    property->setObjectName("Property");
    auto *channel = new QComboBox(m_pPage.get());
    channel->setObjectName("Channel");
    grid->addWidget(property, 0, 1);
    grid->addWidget(channel, 0, 2);
    grid->addWidget(basicstest::formWidget("ZnxVZoomBar", m_pPage.get(), "ZnxVZoomBar1"), 1, 0);
    grid->addWidget(basicstest::formWidget("ZnxHZoomBar", m_pPage.get(), "ZnxHZoomBar2"), 2, 1);
    m_pView = basicstest::formWidget("ZnxSplineView", m_pPage.get(), "SplineView");
    ASSERT_NE(m_pView, nullptr);
    grid->addWidget(m_pView, 1, 1);
    m_pView->setFixedSize(500, 200);
    m_pPage->show();
    ASSERT_TRUE(zntest::waitExposed(m_pPage.get()));
  }
  void TearDown() override {
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    m_pPage.reset();
    ZnContext::GetHistory()->Clear();
    ZnContext::GetClipboard()->DeleteAll();
    CEBRegistry::Clear("CurrentSceneFrameRate", 3);
  }

  ZnNode *Read(uint32_t classId, const std::string &text) {
    m_Nodes.emplace_back(zntest::ReadInstance<ZnNode>(classId, text));
    return m_Nodes.back().get();
  }
  // A node of the class with its default record.
  ZnNode *Made(uint32_t classId, const char *name) {
    m_Nodes.emplace_back(
        dynamic_cast<ZnNode *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0))));
    if (m_Nodes.back())
      m_Nodes.back()->SetName(name);
    return m_Nodes.back().get();
  }
  ZnNode *Mover(const std::string &keys) { return Read(kTransformNode, TransformText(keys)); }
  void Show(ZnNode *node) {
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    ZnContext::GetSelectionMgr()->Select(static_cast<CEBFactoryObject *>(node));
  }
  QComboBox *Combo(const char *name) const { return m_pPage->findChild<QComboBox *>(name); }
  QStringList Items(const char *name) const {
    QStringList items;
    for (int i = 0; i < Combo(name)->count(); ++i)
      items << Combo(name)->itemText(i);
    return items;
  }
  double Get(const char *name) const {
    double v = 0;
    EXPECT_TRUE(QMetaObject::invokeMethod(m_pView, name, Qt::DirectConnection, Q_RETURN_ARG(double, v))) << name;
    return v;
  }
  // Time runs over the graph, right of the value labels' margin.
  int Left() const {
    int left = 0;
    EXPECT_TRUE(QMetaObject::invokeMethod(m_pView, "graphLeft", Qt::DirectConnection, Q_RETURN_ARG(int, left)));
    return left;
  }
  int X(double t) const {
    const int left = Left();
    return left + int((m_pView->width() - left) / Get("visibleTimeLength") * (t - Get("visibleTimeStart")));
  }
  // Makes the graph 500 pixels wide beside the labels of the node shown.
  void Widen() {
    const int width = 500 + Left();
    m_pView->setFixedSize(width, 200);
    ASSERT_TRUE(zntest::waitFor([&] { return m_pView->width() == width; }));
  }
  int Y(double v) const {
    return int((Get("valueMax") + Get("valueMin") - Get("visibleValueStart") - v) * 200.0 / Get("visibleValueLength"));
  }
  QRgb Pixel(int x, int y) const { return m_pView->grab().toImage().pixel(x, y) & 0xFFFFFF; }
  void Move(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(QEvent::MouseMove, at, m_pView->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(m_pView, &event);
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(m_pView, Qt::LeftButton, Qt::NoModifier, from);
    Move(to, modifiers);
    QTest::mouseRelease(m_pView, Qt::LeftButton, modifiers, to);
  }
  static double KeyValue(ZnInterpolator *p, float time, int c) {
    return static_cast<double *>(p->Get(time)->GetData())[c];
  }
  // The label of the last step done.
  static std::string Label() {
    ZnHistory *history = ZnContext::GetHistory();
    ZnHistoryItem *item = history->GetCurrentIndex() < 0 ? nullptr : history->GetAt(history->GetCurrentIndex());
    return item ? static_cast<const char *>(item->GetDescription()) : "";
  }
  static float SelFrom() { return ZnContext::GetSelectionMgr()->GetBeginTime(); }
  static float SelTo() { return ZnContext::GetSelectionMgr()->GetEndTime(); }
  // Chooses the menu item of the text when the view's menu comes up.
  QStringList Menu(QPoint at, const QString &choose, QStringList *disabled = nullptr) {
    QStringList texts;
    bool done = false;
    // Waits for the menu, chooses, and closes it.
    std::function<void()> answer = [&] {
      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!menu) {
        QTimer::singleShot(10, answer);
        return;
      }
      done = true;
      EXPECT_EQ(menu->objectName(), "Popup");
      QAction *pick = nullptr;
      for (QAction *a : menu->actions()) {
        texts << a->text();
        if (!a->isEnabled() && disabled)
          *disabled << a->text();
        if (a->text() == choose)
          pick = a;
      }
      if (pick)
        menu->setActiveAction(pick);
      QTest::keyClick(menu, pick ? Qt::Key_Return : Qt::Key_Escape);
    };
    QTimer::singleShot(0, answer);
    QTest::mouseClick(m_pView, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_TRUE(done);
    return texts;
  }

  std::unique_ptr<QWidget> m_pPage;
  QWidget *m_pView = nullptr;
  std::vector<Held<ZnNode>> m_Nodes;
};

TEST_F(SplineView, ListsTheBasicParametersAndFitsTheirRange) {
  ZnNode *colour = Made(kColorNode, "Tint");
  ASSERT_NE(colour, nullptr);
  Show(colour);
  EXPECT_EQ(Items("Property"), (QStringList{"RGB", "Alpha"}));
  EXPECT_EQ(Items("Channel"), (QStringList{"r", "g", "b"}));
  EXPECT_EQ(m_pPage->findChild<QLabel *>("NameLabel")->text(), "Tint");
  // No keys: the value at time 0 (255), a colour: -25.5 .. 280.5.
  EXPECT_EQ(Get("valueMin"), -25.5);
  EXPECT_EQ(Get("valueMax"), 280.5);
  Combo("Property")->activated(1);
  QMetaObject::invokeMethod(m_pView, "SetParameter", Q_ARG(int, 1));
  EXPECT_EQ(Items("Channel"), (QStringList{"a"}));

  // A position whose keys are all 3.0 gets 2 .. 4; spread keys 10% more.
  Show(Mover(F64Keys({{0, "3, 3, 3", 2}, {1000, "3, 13, 3", 2}})));
  EXPECT_EQ(Items("Property").first(), "Translation");
  EXPECT_EQ(Items("Channel"), (QStringList{"x", "y", "z"}));
  EXPECT_EQ(Get("valueMin"), 2.0);
  EXPECT_EQ(Get("valueMax"), 4.0);
  QMetaObject::invokeMethod(m_pView, "SetComponent", Q_ARG(int, 1));
  EXPECT_DOUBLE_EQ(Get("valueMin"), 2.0);
  EXPECT_DOUBLE_EQ(Get("valueMax"), 14.0);

  // Unselecting clears.
  ZnContext::GetSelectionMgr()->UnSelectObjects();
  EXPECT_TRUE(Items("Property").isEmpty());
  EXPECT_TRUE(Items("Channel").isEmpty());
  EXPECT_EQ(Pixel(250, 100), 0xFFFFFFu);
}

TEST_F(SplineView, PaintsGridCurvesKeysAndBand) {
  Show(Mover(F64Keys({{0, "0, 1, 2", 2}, {5000, "4, 5, 6", 1}})));
  Widen();
  // 10 s over 500 pixels: a frame is 2 pixels, grid lines every 5 frames.
  EXPECT_EQ(Get("visibleTimeLength"), 10000.0);
  const int bottom = 197;
  EXPECT_EQ(Pixel(X(6000), bottom), 0xBFBFBFu);
  EXPECT_EQ(Pixel(X(6200), bottom), 0xBFBFBFu);
  EXPECT_EQ(Pixel(X(6100), bottom), 0xFFFFFFu);
  // The red time line at 0; the dim green y curve halfway, at 3.
  ZnContext::GetTimeMgr()->SetAbs(7000);
  EXPECT_EQ(Pixel(X(7000), bottom), 0xFF0000u);
  bool green = false;
  for (int dy = -1; dy <= 1; ++dy)
    green = green || Pixel(X(2500), Y(3) + dy) == 0x008800u;
  EXPECT_TRUE(green);
  // The key of the current component: black square, white inside.
  EXPECT_EQ(Pixel(X(5000) - 2, Y(4)), 0x000000u);
  EXPECT_EQ(Pixel(X(5000) - 1, Y(4) - 1), 0xFFFFFFu);
  // The band of 1000 .. 2000 inverts, from half a frame before.
  ZnContext::GetSelectionMgr()->Select(1000.0f, 2000.0f);
  EXPECT_EQ(Pixel(X(1500), bottom), 0x000000u);
  EXPECT_EQ(Pixel(X(1000) - 1, bottom), 0x000000u);
  EXPECT_EQ(Pixel(X(1000) - 2, bottom), 0xFFFFFFu);
}

// The labels are drawn in their grey, anti-aliased on white: greys darker
// than the grid; the graph draws no such grey.
TEST_F(SplineView, ValueLabelsStayInTheirMarginAndKeysAtTheLeftEdgeShowWhole) {
  Show(Mover(F64Keys({{0, "5, 5, 5", 2}, {5000, "5, 5, 5", 2}})));
  const QImage image = m_pView->grab().toImage();
  const auto rgb = [&image](int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; };
  // The key at time 0: labels are never black, so the first black pixel of
  // its row is its marker's left side.
  const int y = Y(5);
  int left = -1;
  for (int x = 0; x < image.width() && left < 0; ++x)
    if (rgb(x, y) == 0)
      left = x;
  ASSERT_GE(left, 0);
  for (int dx = 0; dx < 5; ++dx)
    EXPECT_EQ(rgb(left + dx, y - 2), 0x000000u) << "the marker's top edge at " << left + dx;
  EXPECT_EQ(rgb(left + 1, y - 1), 0xFFFFFFu);
  // Label pixels lie left of the key's centre, the graph's left edge, only.
  int inMargin = 0;
  int inGraph = 0;
  for (int py = 0; py < image.height(); ++py)
    for (int px = 0; px < image.width(); ++px) {
      const QRgb c = image.pixel(px, py);
      if (qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) > 0 && qRed(c) < 180)
        ++(px < left + 2 ? inMargin : inGraph);
    }
  EXPECT_GT(inMargin, 0);
  EXPECT_EQ(inGraph, 0);
}

TEST_F(SplineView, SelectsFramesAndMovesOrCopiesKeys) {
  ZnInterpolator *position = Mover(F64Keys({{120, "1, 1, 1", 2}, {400, "2, 2, 2", 2}}))->GetRecord().Find(1792);
  Show(m_Nodes.back().get());
  Widen();
  // Zoom to 1 s over 500 pixels: a pixel is 2 ms.
  QMetaObject::invokeMethod(m_pView, "HVisibleChanged", Q_ARG(float, 1000.0f));
  const int row = 5; // away from the keys
  QTest::mouseClick(m_pView, Qt::LeftButton, Qt::NoModifier, QPoint(X(130), row));
  EXPECT_EQ(SelFrom(), 120.0f);
  EXPECT_EQ(SelTo(), 160.0f);
  EXPECT_EQ(ZnContext::GetTimeMgr()->GetAbs(), 120.0f);
  // A drag that starts outside any selection.
  ZnContext::GetSelectionMgr()->Select(0.0f, 0.0f);
  Drag(QPoint(X(130), row), QPoint(X(250), row));
  EXPECT_EQ(SelFrom(), 120.0f);
  EXPECT_EQ(SelTo(), 280.0f);
  // A click inside the selection without moving selects its frame.
  QTest::mouseClick(m_pView, Qt::LeftButton, Qt::NoModifier, QPoint(X(200), row));
  EXPECT_EQ(SelFrom(), 200.0f);
  EXPECT_EQ(SelTo(), 240.0f);

  // Move the key at 120 by 2 frames (80 ms, 40 pixels), then copy it back with Ctrl.
  ZnContext::GetSelectionMgr()->Select(120.0f, 160.0f);
  Drag(QPoint(X(130), row), QPoint(X(210), row));
  EXPECT_EQ(Times(position), "200 400");
  EXPECT_EQ(SelFrom(), 200.0f);
  EXPECT_EQ(Label(), "Move keyframes");
  ASSERT_GT(ZnContext::GetHistory()->GetSize(), 0);
  const int32_t moves = ZnContext::GetHistory()->GetSize();
  Drag(QPoint(X(210), row), QPoint(X(130), row), Qt::ControlModifier);
  EXPECT_EQ(Times(position), "120 200 400");
  EXPECT_EQ(ZnContext::GetHistory()->GetSize(), moves + 1);
  EXPECT_EQ(Label(), "Copy keyframes");
  // Past time 0 the selection stops at 0.
  ZnContext::GetSelectionMgr()->Select(120.0f, 160.0f);
  Drag(QPoint(X(130), row), QPoint(0, row));
  EXPECT_EQ(SelFrom(), 0.0f);
  EXPECT_EQ(Times(position), "0 200 400");
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(Times(position), "120 200 400");
}

TEST_F(SplineView, DraggedKeysKeepTheirTypeAndWidenTheRange) {
  ZnInterpolator *position = Mover(F64Keys({{0, "0, 0, 0", 2}, {1000, "1, 1, 1", 2}}))->GetRecord().Find(1792);
  Show(m_Nodes.back().get());
  const QPoint key(X(1000), Y(1));
  Drag(key, QPoint(key.x(), 2));
  const double top = KeyValue(position, 1000, 0);
  EXPECT_GT(top, 1.0);
  EXPECT_EQ(KeyValue(position, 1000, 1), 1.0);
  // The range grows to take the new value in.
  EXPECT_GE(Get("valueMax"), top);
  EXPECT_EQ(Label(), "Modify keyframe");
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(KeyValue(position, 1000, 0), 1.0);

  // Colour bytes are held to 0 .. 255 (the range shown reaches past them).
  ZnNode *tint = Made(kColorNode, "Tint");
  ZnInterpolator *rgb = tint->GetRecord().Find(1796);
  const uint8_t bytes[3] = {200, 100, 50};
  rgb->AddC(const_cast<uint8_t *>(bytes), 0.0f);
  rgb->AddC(const_cast<uint8_t *>(bytes), 1000.0f);
  Show(tint);
  Drag(QPoint(X(1000), Y(200)), QPoint(X(1000), 0));
  EXPECT_EQ(static_cast<uint8_t *>(rgb->Get(1000)->GetData())[0], 255);
  Drag(QPoint(X(1000), Y(255)), QPoint(X(1000), 199));
  EXPECT_EQ(static_cast<uint8_t *>(rgb->Get(1000)->GetData())[0], 0);

  // Single floats stay single floats.
  ZnNode *node = Mover("");
  auto *scale = zntest::ReadInstance<ZnInterpolator>(
      1888, "Name { \"Size\" } LogicalId { 3001 } Input { \"F32\", 1 } Output { \"F32\", 1 } Data { 1 } "
            "KeyframeList { ZnxBasicF32Keyframe { Input { \"F32\", 1 } Frame { 0 } Data { 1 } Type { 2 } "
            "Tangent 1 { 0 } Tangent 2 { 0 } } ZnxBasicF32Keyframe { Input { \"F32\", 1 } Frame { 1000 } "
            "Data { 2 } Type { 2 } Tangent 1 { 0 } Tangent 2 { 0 } } }");
  ASSERT_NE(scale, nullptr);
  node->GetRecord().Append(scale);
  Show(node);
  QMetaObject::invokeMethod(m_pView, "SetParameter", Q_ARG(int, 1));
  Drag(QPoint(X(1000), Y(2)), QPoint(X(1000), Y(1.5)));
  ZnKeyframe *sized = scale->Get(1000);
  ASSERT_EQ(sized->GetType(), uint32_t(CEBData::TypeF32));
  EXPECT_NEAR(static_cast<float *>(sized->GetData())[0], 1.5f, 0.05f);
  // The scene sees the new value at the current time.
  ZnContext::GetTimeMgr()->SetAbs(1000);
  EXPECT_NE(scale->GetOutputData(), nullptr);
}

TEST_F(SplineView, MenuCommandsAndFocus) {
  ZnInterpolator *position = Mover(F64Keys({{0, "0, 0, 0", 2}, {200, "1, 1, 1", 2}}))->GetRecord().Find(1792);
  Show(m_Nodes.back().get());
  QStringList disabled;
  ZnContext::GetSelectionMgr()->Select(0.0f, 0.0f);
  EXPECT_EQ(Menu(QPoint(5, 5), QString(), &disabled),
            (QStringList{"Select All", "Insert", "Cut", "Copy", "Paste", "Delete", "Interpolation"}));
  EXPECT_EQ(disabled, (QStringList{"Insert", "Interpolation"}));
  disabled.clear();
  ZnContext::GetSelectionMgr()->Select(80.0f, 160.0f);
  Menu(QPoint(5, 5), QString(), &disabled);
  EXPECT_EQ(disabled, QStringList{"Insert"});

  ZnContext::GetSelectionMgr()->Select(80.0f, 120.0f);
  Menu(QPoint(5, 5), "Insert");
  EXPECT_EQ(Times(position), "0 80 200");
  EXPECT_EQ(Label(), "Insert keyframe");
  Menu(QPoint(5, 5), "Paste");
  EXPECT_EQ(Times(position), "0 80 200");
  Menu(QPoint(5, 5), "Select All");
  EXPECT_EQ(SelTo(), 10000.0f);

  // Named commands only with the focus.
  m_pPage->activateWindow();
  ASSERT_TRUE(zntest::waitActive(m_pPage.get()));
  ZnContext::GetSelectionMgr()->Select(0.0f, 100.0f);
  m_pPage->findChild<QComboBox *>("Property")->setFocus();
  ZnContext::GetEventMgr()->Trigger("Delete", 0);
  EXPECT_EQ(Times(position), "0 80 200");
  m_pView->setFocus();
  ASSERT_TRUE(m_pView->hasFocus());
  ZnContext::GetEventMgr()->Trigger("Copy", 0);
  EXPECT_NE(ZnContext::GetClipboard()->GetLast(), nullptr);
  ZnContext::GetEventMgr()->Trigger("Delete", 0);
  EXPECT_EQ(Times(position), "200");
  EXPECT_EQ(Label(), "Delete keyframes");
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(Times(position), "0 80 200");
}

TEST_F(SplineView, StatusLineAndHostileNumbers) {
  ZnNode *node = Mover(F64Keys({{0, "nan, 1e30, 1", 2}, {1000, "inf, -1e30, 2", 3}, {2000, "1, 1, 1", 3}}));
  Show(node);
  EXPECT_TRUE(std::isfinite(Get("valueMin")));
  EXPECT_FALSE(m_pView->grab().toImage().isNull());
  QMetaObject::invokeMethod(m_pView, "SetComponent", Q_ARG(int, 1));
  EXPECT_FALSE(m_pView->grab().toImage().isNull());
  Widen();
  Move(QPoint(X(5000), 100));
  EXPECT_TRUE(m_pPage->findChild<QLabel *>("StatusLabel")->text().startsWith("Frame: 125 Value: "));

  // Bars that send no number leave the window as it is.
  QMetaObject::invokeMethod(m_pView, "HVisibleChanged", Q_ARG(float, std::nanf("")));
  QMetaObject::invokeMethod(m_pView, "HValueChanged", Q_ARG(float, INFINITY));
  QMetaObject::invokeMethod(m_pView, "VValueChanged", Q_ARG(float, std::nanf("")));
  EXPECT_EQ(Get("visibleTimeLength"), 10000.0);
  EXPECT_EQ(Get("visibleTimeStart"), 0.0);
  EXPECT_TRUE(std::isfinite(Get("visibleValueStart")));

  // Over 1000 frames a second a spline piece still advances.
  CEBRegistry::Setf32("CurrentSceneFrameRate", 3, 2000.0f);
  EXPECT_FALSE(m_pView->grab().toImage().isNull());
  // A time range of one instant.
  ZnContext::GetTimeMgr()->SetRange(0, 0);
  EXPECT_GT(Get("visibleTimeLength"), 0.0);
  EXPECT_FALSE(m_pView->grab().toImage().isNull());
}

TEST_F(SplineView, HandleDragsMoveLinkedTangents) {
  // Keys at 0, 1000 (spline) and 3000; one second over the view.
  ZnInterpolator *position =
      Mover(F64Keys({{0, "0, 0, 0", 2}, {1000, "1, 1, 1", 3}, {3000, "1, 1, 1", 2}}))->GetRecord().Find(1792);
  Show(m_Nodes.back().get());
  QMetaObject::invokeMethod(m_pView, "HVisibleChanged", Q_ARG(float, 4000.0f));
  ZnKeyframe *key = position->Get(1000);
  const auto tangent = [key](uint32_t id) { return static_cast<double *>(key->GetParameter(id))[0]; };
  // The incoming handle sits at 900 ms, the outgoing at 1200 ms, both at value 1.
  const QPoint in(X(900), Y(1));
  // To the right of its key the incoming handle changes nothing.
  Drag(in, QPoint(X(1100), Y(0)));
  EXPECT_EQ(tangent(1793), 0.0);
  EXPECT_EQ(tangent(1794), 0.0);
  // Down by one at 900 ms: the incoming tangent becomes (1 - 0) x 1000 / 100 = 10
  // and the outgoing follows scaled by 2000 / 1000.
  Drag(in, QPoint(X(900), Y(0)));
  EXPECT_NEAR(tangent(1793), 10.0, 0.5);
  EXPECT_NEAR(tangent(1794), 2 * tangent(1793), 1e-9);
  EXPECT_EQ(Label(), "Modify keyframe");
  EXPECT_EQ(static_cast<double *>(key->GetParameter(1793))[1], 0.0);

  // The interpolation of the selected keys from the submenu.
  ZnContext::GetSelectionMgr()->Select(0.0f, 2000.0f);
  // Through the keyboard, as a user would: into the submenu, then Constant.
  std::function<void()> answer = [&] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
      return QTimer::singleShot(10, answer);
    if (menu->objectName() == "Popup") {
      QMenu *sub = menu->findChild<QMenu *>("Interpolation");
      ASSERT_NE(sub, nullptr);
      menu->setActiveAction(sub->menuAction());
      QTest::keyClick(menu, Qt::Key_Right);
      return QTimer::singleShot(10, answer);
    }
    for (QAction *a : menu->actions())
      if (a->text() == "Constant")
        menu->setActiveAction(a);
    QTest::keyClick(menu, Qt::Key_Return);
  };
  QTimer::singleShot(0, answer);
  QTest::mouseClick(m_pView, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(position->Get(0)->GetParameter(1792)), 1u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(key->GetParameter(1792)), 1u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(position->Get(3000)->GetParameter(1792)), 2u);
  EXPECT_EQ(Label(), "Change keyframe interpolation");
}

TEST_F(SplineView, ComponentsPastTheTablesAreNamedByIndex) {
  ZnNode *node = Mover("");
  auto *wide = zntest::ReadInstance<ZnInterpolator>(
      1889, "Name { \"Wide\" } LogicalId { 3000 } Input { \"F64\", 5 } Output { \"F64\", 5 } "
            "Data { 1, 2, 3, 4, 5 } KeyframeList { }");
  ASSERT_NE(wide, nullptr);
  node->GetRecord().Append(wide);
  Show(node);
  EXPECT_EQ(Items("Property"), (QStringList{"Translation", "Wide"}));
  QMetaObject::invokeMethod(m_pView, "SetParameter", Q_ARG(int, 1));
  EXPECT_EQ(Items("Channel"), (QStringList{"x", "y", "z", "3", "4"}));
  // The fifth takes the first colour, bright as the current one.
  QMetaObject::invokeMethod(m_pView, "SetComponent", Q_ARG(int, 4));
  EXPECT_EQ(Pixel(400, Y(5)), 0xFF0000u);
  QMetaObject::invokeMethod(m_pView, "SetComponent", Q_ARG(int, 3));
  EXPECT_EQ(Pixel(400, Y(4)), 0xFFFF00u);
  EXPECT_EQ(Pixel(400, Y(5)), 0x880000u);
}

TEST_F(SplineView, AViewGoneBeforeTheKernelIsNotCalled) {
  ZnNode *node = Mover("");
  m_pPage.reset();
  Show(node);
  ZnContext::GetTimeMgr()->SetRange(0, 5000);
  ZnContext::GetEventMgr()->Trigger("Copy", 0);
  SUCCEED();
}

} // namespace
