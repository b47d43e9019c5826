// The main window's curve page and play strip on the real form: the boxes
// and zoom bars reach the spline view through the form's connections, and
// the playback clock moves the strip.
#include "CFileHandler.h"
#include "CMainWnd.h"
#include "CPlayTimer.h"
#include "kit/LogCapture.h"
#include "kit/TestPaths.h"
#include "kit/WindowWait.h"

#include "CEBFactoryObject.h"
#include "CEBFactoryPluginMgr.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "ZnContext.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnPlayMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

// Class id that CEBRepository::CreateInstance builds the selected node from in two of these tests;
// for it the page's Property box offers Translation first and the Channel box three entries.
constexpr uint32_t kTransformNode = 1795;

// Each test builds a fresh CMainWnd from the form and finds its spline view. Tests that make a
// node store it in node so TearDown can release it after the selection is cleared. The file
// handler stays disconnected from the test's events until TearDown.
class CurvesPage : public ::testing::Test {
protected:
  // The editor widgets reach the form loader with their plug-in.
  static void SetUpTestSuite() {
    // The static local keeps the result for the whole process, so the plug-in is loaded once even
    // if the suite's setup runs again; the path is resolved under the test binary's folder.
    static const bool loaded = CEBFactoryPluginMgr::Load(
        CEBString((zntest::binDir() / "Plugins" / "designer" / "Trellis_Basics.so").string().c_str()));
    ASSERT_TRUE(loaded);
  }
  void SetUp() override {
    // CFileHandler stays out of the events while the window is built and driven; TearDown connects
    // it again, so a failed test does not leave it cut off for the next one.
    CFileHandler::Get().Disconnect();
    // Dropping the stored layout at level 3 lets Init build the form's own layout, so no test
    // inherits splitter sizes or docks that an earlier one saved.
    CEBRegistry::Clear("MainWindowSettings", 3);
    // The captured log is printed on failure, since Init reports its reasons there.
    ASSERT_TRUE(wnd.Init()) << log.all();
    main = wnd.GetMainWidget();
    view = main->findChild<QWidget *>("SplineView");
    ASSERT_NE(view, nullptr);
    // The class name proves the plug-in's view was built. number() and the invokeMethod calls
    // below need that class's invokables, and they would fail one by one without this check.
    ASSERT_STREQ(view->metaObject()->className(), "ZnxSplineView");
  }
  void TearDown() override {
    // The selection is emptied while the node is still alive; only then is the test's reference
    // dropped. Stop covers a test that ended early while playing.
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    if (node)
      node->Release();
    ZnContext::GetPlayMgr()->Stop();
    CFileHandler::Get().Connect();
  }
  // Finds by objectName anywhere under the main window; nullptr when no child of that type has the
  // name.
  template <class T> T *child(const char *name) { return main->findChild<T *>(QString::fromLatin1(name)); }
  // Calls the view's double-returning invokable of that name at once (DirectConnection) and
  // returns its value. When no such method exists it records a failure and returns 0.
  double number(const char *name) {
    double v = 0;
    EXPECT_TRUE(QMetaObject::invokeMethod(view, name, Qt::DirectConnection, Q_RETURN_ARG(double, v)));
    return v;
  }

  zntest::LogCapture log;
  CMainWnd wnd;
  QMainWindow *main = nullptr;
  QWidget *view = nullptr;
  ZnNode *node = nullptr;
};

TEST_F(CurvesPage, TheBoxesAndBarsReachTheView) {
  // Without a parser, CreateInstance builds a node with default contents. The dynamic_cast yields
  // nullptr if class 1795 is not a ZnNode.
  node = dynamic_cast<ZnNode *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kTransformNode, nullptr, 0)));
  ASSERT_NE(node, nullptr);
  ZnContext::GetTimeMgr()->SetRange(0, 10000);
  // Selection alone fills the Property and Channel boxes, through the connections the form made.
  ZnContext::GetSelectionMgr()->Select(static_cast<CEBFactoryObject *>(node));
  auto *property = child<QComboBox>("Property");
  auto *channel = child<QComboBox>("Channel");
  ASSERT_GE(property->count(), 1);
  EXPECT_EQ(property->itemText(0), "Translation");
  EXPECT_EQ(channel->count(), 3);

  // Invoking the activated signal with 2 acts as if the third channel were picked; the view's
  // component follows it to 2.
  QMetaObject::invokeMethod(channel, "activated", Q_ARG(int, 2));
  int component = -1;
  QMetaObject::invokeMethod(view, "component", Qt::DirectConnection, Q_RETURN_ARG(int, component));
  EXPECT_EQ(component, 2);
  QObject *hbar = child<QObject>("ZnxHZoomBar2");
  // The bars' float values 2000, 500 and 0.5 are exact in float, so the view's doubles can be
  // compared with EXPECT_EQ.
  QMetaObject::invokeMethod(hbar, "VisibleChanged", Q_ARG(float, 2000.0f));
  QMetaObject::invokeMethod(hbar, "ValueChanged", Q_ARG(float, 500.0f));
  EXPECT_EQ(number("visibleTimeLength"), 2000.0);
  EXPECT_EQ(number("visibleTimeStart"), 500.0);
  QObject *vbar = child<QObject>("ZnxVZoomBar1");
  QMetaObject::invokeMethod(vbar, "ValueChanged", Q_ARG(float, 0.5f));
  EXPECT_EQ(number("visibleValueStart"), 0.5);

  // Emptying the selection clears both boxes rather than leaving the last node's entries.
  ZnContext::GetSelectionMgr()->UnSelectObjects();
  EXPECT_EQ(property->count(), 0);
  EXPECT_EQ(channel->count(), 0);
}

// The name label follows a rename at once, and a long name is cut with an
// ellipsis inside the middle column instead of widening it.
TEST_F(CurvesPage, TheNameLabelFollowsRenamesAndALongNameStaysInItsColumn) {
  node = dynamic_cast<ZnNode *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kTransformNode, nullptr, 0)));
  ASSERT_NE(node, nullptr);
  node->SetName(CEBString("Mover"));
  // Only a shown window gets a layout, and the widths compared below depend on it.
  main->show();
  ASSERT_TRUE(zntest::waitExposed(main));
  // A hidden page is not laid out.
  auto *page = child<QWidget>("CurvesPage");
  ASSERT_NE(page, nullptr);
  // Whichever tab widget holds the curve page is the column whose width must not change.
  QTabWidget *column = nullptr;
  for (QTabWidget *tabs : main->findChildren<QTabWidget *>())
    if (tabs->indexOf(page) >= 0)
      column = tabs;
  ASSERT_NE(column, nullptr);
  column->setCurrentWidget(page);
  ASSERT_TRUE(zntest::waitFor([&] { return page->isVisible(); }));
  ZnContext::GetSelectionMgr()->Select(static_cast<CEBFactoryObject *>(node));
  auto *label = child<QLabel>("NameLabel");
  auto *splitter = child<QSplitter>("MainHSplitter");
  ASSERT_TRUE(label && splitter);
  ASSERT_EQ(label->text(), "Mover");
  QApplication::processEvents();
  // These widths are taken before the rename. If they equal the ones after it, the label's text
  // did not feed back into the layout.
  const int least = column->minimumSizeHint().width();
  const QList<int> sizes = splitter->sizes();

  // Two hundred wide glyphs are far wider than any column, so the text must be cut.
  const std::string longName(200, 'W');
  node->SetName(CEBString(longName.c_str()));
  // The label keeps the whole name as its text: cutting happens only when it is drawn.
  EXPECT_EQ(label->text().toStdString(), longName) << "the label kept the old name";
  QApplication::processEvents();
  EXPECT_EQ(column->minimumSizeHint().width(), least);
  EXPECT_EQ(splitter->sizes(), sizes);
  // Drawn as a label of the cut text would be.
  const QFontMetrics metrics = label->fontMetrics();
  // Without this the comparison below would also pass for a text that simply fits.
  ASSERT_LT(label->contentsRect().width(), metrics.horizontalAdvance(label->text()));
  EXPECT_GT(label->width(), label->minimumWidth()) << "the label gave up room it had";
  // A plain QLabel holding the text elided to the label's content width, with an ellipsis (U+2026)
  // at its end. It is given the same style, font, palette, alignment and size, so the two render
  // the same pixels only if the label draws exactly that cut text.
  QLabel cut(metrics.elidedText(label->text(), Qt::ElideRight, label->contentsRect().width()));
  EXPECT_TRUE(cut.text().endsWith(QChar(0x2026)));
  cut.setStyle(label->style());
  cut.setFont(label->font());
  cut.setPalette(label->palette());
  cut.setAlignment(label->alignment());
  cut.resize(label->size());
  // The image is filled white first. Rendering with DrawChildren alone leaves out the window
  // background, so both widgets are drawn onto the same white.
  const auto drawn = [&](QWidget *widget) {
    QImage image(label->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  };
  EXPECT_EQ(drawn(label), drawn(&cut));
}

TEST_F(CurvesPage, PlaybackMovesTheStripAndStopReturnsToThePlayBegin) {
  double now = 0;
  CPlayTimer clock;
  // The timer reads the test's own now instead of the real clock, so each step advances time by
  // exactly what the loop adds.
  clock.SetTimeSource([&now] { return now; });
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  ZnPlayMgr *player = ZnContext::GetPlayMgr();
  QObject *slider = child<QObject>("TimeSlider");
  QObject *field = child<QObject>("Time");
  ASSERT_TRUE(slider && field);
  // Playback begins at 400. The time is set there too, which is where Stop must bring it back.
  player->SetRange(400, time->GetRangeMax());
  time->SetAbs(400);
  child<QAbstractButton>("Play")->click();
  ASSERT_TRUE(player->IsPlaying());
  // Each step adds 200 to now and delivers the timer's event by hand. Time then reads 600, 800 and
  // 1000, and the slider and field show it divided by 40: 15, 20, 25.
  for (int step = 1; step <= 3; ++step) {
    now += 200;
    QEvent event(CPlayTimer::m_EventType);
    QCoreApplication::sendEvent(&clock, &event);
    EXPECT_EQ(time->GetAbs(), 400.0f + 200.0f * step);
    EXPECT_EQ(slider->property("value").toDouble(), double(time->GetAbs()) / 40.0);
    EXPECT_EQ(field->property("value").toDouble(), double(time->GetAbs()) / 40.0);
  }
  child<QAbstractButton>("Stop")->click();
  EXPECT_TRUE(player->IsStopped());
  // Stop returns to the play begin, 400, and the slider to 400 / 40 = 10.
  EXPECT_EQ(time->GetAbs(), 400.0f);
  EXPECT_EQ(slider->property("value").toDouble(), 10.0);
}

} // namespace
