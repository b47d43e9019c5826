// The track view in a form with its two scroll bars, over kit nodes whose
// records hold plain, colour and shader channels: its rows, the mapping of
// time and pixels, presses and bands, painting, menus with their undo steps,
// the scale dialog and the key commands.
#include "ViewsKit.h"

#include "kit/LogCapture.h"
#include "kit/ModalAnswer.h"
#include "kit/NodeText.h"
#include "kit/PluginKit.h"

#include <Trellis.h>

#include "CEBRegistry.h"
#include "CEBSignal.h"
#include "CUIFormLoader.h"
#include "CUIPixmapCache.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnHistory.h"
#include "ZnHistoryItem.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnNode.h"
#include "CEBSurface.h"
#include "ZnImage.h"
#include "ZnResourceMgr.h"
#include "ZnShader.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "kit/WindowWait.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kFrame = 40.0f; // 25 frames a second

// Builds one channel entry of a record text in the form Class { Name LogicalId Input Output Data
// KeyframeList }, ending in a newline so entries can simply be concatenated into one record. Input
// and Output both carry the element count; Output repeats the input type unless `output` is given.
// For example, plain("X") yields ZnxBasicF64Interpolator { Name { "X" } LogicalId { 1 } Input {
// "F64", 1 } Output { "F64", 1 } Data { 0 } KeyframeList { } } with an empty key list.
std::string dynamicChannel(const std::string &className, const std::string &name, int logicalId,
                           const std::string &type, int count, const std::string &data,
                           const std::string &output = {}) {
  // Input and Output are written as a quoted type name followed by the element count.
  const std::string shape = "\"" + type + "\", " + std::to_string(count);
  const std::string out = "\"" + (output.empty() ? type : output) + "\", " + std::to_string(count);
  return className + " { Name { \"" + name + "\" } LogicalId { " + std::to_string(logicalId) + " } Input { " + shape +
         " } Output { " + out + " } Data { " + data + " } KeyframeList { } }\n";
}

// Every plain channel gets logical id 1, so X and Y in the fixture's node share an id and are told
// apart by name.
std::string plain(const std::string &name) { return dynamicChannel("ZnxBasicF64Interpolator", name, 1, "F64", 1, "0"); }
// The colour channel is always named RGB with id 1796 and F32 output; only the input type, its
// count and the data vary, which lets the tests build 3-byte, 1-byte and 2-byte colours.
std::string colour(const std::string &type, int count, const std::string &data) {
  return dynamicChannel("ZnxColorInterpolator", "RGB", 1796, type, count, data, "F32");
}
// One constant channel holding a ZnShader reference, with id 1798; the tests find it by that id.
std::string shader() { return dynamicChannel("ZnxConstantInterpolator", "Shader", 1798, "ZnShader", 1, "*"); }

// Keys of a channel as (frame, value) pairs.
using Keys = std::vector<std::pair<float, double>>;
// Walks the key list from head to tail, so pairs come out in list order. Each time is divided by
// kFrame to give a frame, for example a key at time 80 reads as frame 2. A key with no data reads
// as 0.0; otherwise its data is read as a double, which matches the F64 plain channels.
Keys keysOf(ZnInterpolator *channel) {
  Keys keys;
  for (ZnKeyframeItem *item = channel->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem())
    keys.emplace_back(item->GetO()->GetFrame() / kFrame,
                      item->GetO()->GetData() ? *static_cast<const double *>(item->GetO()->GetData()) : 0.0);
  return keys;
}

// Keeps only the frames of keysOf, in the same order, to compare with the expected frame lists of
// the command cases.
std::vector<float> framesOf(ZnInterpolator *channel) {
  std::vector<float> frames;
  for (const auto &key : keysOf(channel))
    frames.push_back(key.first);
  return frames;
}

// Frames are turned into kernel time before the key is added. ASSERT_NE returns from this void
// helper on failure, so no parameter is set on a missing key.
void addKey(ZnInterpolator *channel, float frame, double value, uintptr_t type = 1) {
  ZnKeyframe *key = channel->AddC(&value, frame * kFrame);
  ASSERT_NE(key, nullptr);
  // The type is stored as a pointer-sized value under parameter 1792. The glyph test varies it per
  // key, and the Linear and Spline menu items are later checked to set it to 2 and 3.
  key->SetParameter(1792, reinterpret_cast<void *>(type));
}

// The named events the kernel announces, with their data.
struct EventLog {
  // The object's own address is passed as the connection's data, so the destructor can disconnect
  // exactly this connection.
  EventLog() {
    ZnContext::GetEventMgr()->OnTriggerConnectSignal(
        new CEBSignalM<EventLog, CEBString, uintptr_t>(this, &EventLog::On, reinterpret_cast<uintptr_t>(this)));
  }
  // Disconnecting here keeps the event manager from calling On after the log is gone.
  ~EventLog() { ZnContext::GetEventMgr()->OnTriggerDisconnectSignalByData(reinterpret_cast<uintptr_t>(this)); }
  // The connection is tied to this object's address, so copying or assigning is forbidden.
  EventLog(const EventLog &) = delete;
  EventLog &operator=(const EventLog &) = delete;
  // Records each announced name with its data in arrival order; the third argument is the
  // connection data and is ignored.
  void On(CEBString name, uintptr_t data, uintptr_t) { events.emplace_back(std::string(name.GetView()), data); }
  std::vector<std::pair<std::string, uintptr_t>> events;
};

// Gives the description of the current history step, or an empty string when the index is below 0,
// as after Clear. After Undo it names the step before.
std::string lastLabel() {
  ZnHistory *history = ZnContext::GetHistory();
  if (history->GetCurrentIndex() < 0)
    return {};
  return std::string(history->GetAt(history->GetCurrentIndex())->GetDescription().GetView());
}

// Fixture holding the form, the view with its two scroll bars, and nodes A and B. A holds plain X,
// a static S and plain Y; B holds only a static channel.
class TrackView : public ::testing::Test {
protected:
  // Kernel state is reset before each test: a range of 100 frames, time at 0, no objects, an empty
  // time selection at 0 and an empty history. The cases depend on this when they read selections
  // and step counts.
  void SetUp() override {
    ZnContext::GetTimeMgr()->SetRange(0, 100 * kFrame);
    ZnContext::GetTimeMgr()->SetAbs(0);
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    ZnContext::GetSelectionMgr()->Select(0.0f, 0.0f);
    ZnContext::GetHistory()->Clear();
    // The view is built by class name through the form loader and laid out in a zero-margin grid,
    // with the vertical bar to its right and the horizontal bar below it.
    m_pForm = std::make_unique<QWidget>();
    auto *grid = new QGridLayout(m_pForm.get());
    grid->setContentsMargins(0, 0, 0, 0);
    CUIFormLoader loader;
    m_pView = loader.CreateWidget("ZnxTrackView", m_pForm.get(), "TrackView");
    ASSERT_NE(m_pView, nullptr);
    // The view hears scroll moves only through the two connections below. The range checks on m_pH
    // and m_pV expect the view itself to set the bars' ranges.
    m_pH = new QScrollBar(Qt::Horizontal, m_pForm.get());
    m_pH->setObjectName("scrollBar1");
    m_pV = new QScrollBar(Qt::Vertical, m_pForm.get());
    m_pV->setObjectName("scrollBar3");
    QObject::connect(m_pH, SIGNAL(valueChanged(int)), m_pView, SLOT(hScrollOffsetChanged(int)));
    QObject::connect(m_pV, SIGNAL(valueChanged(int)), m_pView, SLOT(vScrollOffsetChanged(int)));
    grid->addWidget(m_pView, 0, 0);
    grid->addWidget(m_pV, 0, 1);
    grid->addWidget(m_pH, 1, 0);
    // A 620-pixel width gives 400 pixels of keys past the 220-pixel name column. At 10 pixels per
    // frame that shows 40 frames, which the scroll-range cases build on.
    m_pView->setFixedSize(620, 200);
    m_pForm->show();
    // Painting and grabbing are only meaningful once the window is exposed.
    ASSERT_TRUE(zntest::waitExposed(m_pForm.get()));
    const QFontMetrics metrics(m_pView->font());
    // Row height is derived from the font the same way the pixel checks expect: ascent plus
    // descent plus 2.
    m_RowHeight = metrics.ascent() + metrics.descent() + 2;

    // The static channel between X and Y gets no row, so A shows three rows: A, X and Y.
    m_pA = viewstest::newNode("A", plain("X") + viewstest::staticChannel("S", "F64", 1, "0") + plain("Y"));
    m_pB = viewstest::newNode("B", viewstest::staticChannel("S", "F64", 1, "0"));
    ASSERT_TRUE(m_pA && m_pB);
    // X and Y both have logical id 1, so they are found by name.
    m_pX = m_pA->GetRecord().Find(CEBString("X"));
    m_pY = m_pA->GetRecord().Find(CEBString("Y"));
  }
  // The selection is cleared before the form and view are destroyed. History and clipboard are
  // emptied before the nodes are released.
  void TearDown() override {
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    m_pForm.reset();
    ZnContext::GetHistory()->Clear();
    ZnContext::GetClipboard()->DeleteAll();
    // A or B may be null if SetUp stopped at an assertion before creating them.
    for (ZnNode *node : {m_pA, m_pB})
      if (node)
        node->Release();
    for (ZnNode *node : m_Others)
      node->Release();
  }

  // Builds an extra node for one test and keeps it for release in TearDown; a null node is
  // returned but not stored.
  ZnNode *other(const std::string &name, const std::string &record) {
    ZnNode *node = viewstest::newNode(name, record);
    if (node)
      m_Others.push_back(node);
    return node;
  }
  // Adds the node to the object selection; the tests call it several times and expect rows for
  // each selected node.
  void select(ZnNode *node) { ZnContext::GetSelectionMgr()->Select(static_cast<CEBFactoryObject *>(node)); }
  // The middle of shown row i, and of frame f.
  int rowY(int i) const { return 15 + i * m_RowHeight + m_RowHeight / 2; }
  // Last pixel row of shown row i; rows start at y 15, below the ruler. With a 16-pixel row
  // height, row 1 spans 31 to 46 and rowY(1) is 39.
  int rowBottom(int i) const { return 15 + (i + 1) * m_RowHeight - 1; }
  // Frame f's cell starts at 220 + 10 f when not scrolled, so this is its middle; for example
  // frameX(3) is 255.
  static int frameX(int f) { return 225 + 10 * f; }
  void press(QPoint at, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(m_pView, button, mods, at);
  }
  void click(QPoint at, Qt::KeyboardModifiers mods = {}) {
    press(at, mods);
    QTest::mouseRelease(m_pView, Qt::LeftButton, mods, at);
  }
  // Both ends are in kernel time, not frames; the end is exclusive, as [2 kFrame, 3 kFrame) for
  // frame 2.
  std::pair<float, float> timeSelection() const {
    return {ZnContext::GetSelectionMgr()->GetBeginTime(), ZnContext::GetSelectionMgr()->GetEndTime()};
  }
  // A set, so comparisons ignore the order in which the selection manager holds the channels.
  std::set<ZnInterpolator *> selectedChannels() const {
    std::set<ZnInterpolator *> channels;
    for (ZnInterpolator *channel : *ZnContext::GetSelectionMgr()->GetMultipleInterpolators())
      channels.insert(channel);
    return channels;
  }
  // grab paints the view now, so each call reflects the current kernel state.
  QImage picture() { return m_pView->grab().toImage(); }

  // Opens the menu with a right click at `at` and hands it to `use`, which
  // returns the item to choose (null closes the menu).
  void menu(QPoint at, const std::function<QAction *(QMenu *)> &use) {
    // A right press opens the popup in its own event loop, so the zero-delay timer set beforehand
    // fires while the menu is open. If no menu opens, processEvents below runs the timer instead,
    // and ASSERT_NE fails on the missing popup.
    bool opened = false;
    // To choose an item inside a submenu, its submenu action is made active in the top popup and
    // Right opens it; Return then triggers the chosen item in whichever menu holds it.
    QTimer::singleShot(0, [&] {
      auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      ASSERT_NE(popup, nullptr);
      opened = true;
      EXPECT_EQ(popup->objectName(), "Popup");
      QAction *chosen = use(popup);
      if (!chosen) {
        popup->close();
        return;
      }
      // findChildren searches nested menus too; when several hold the action, the last one found
      // is used.
      QMenu *holder = popup;
      for (QMenu *sub : popup->findChildren<QMenu *>())
        if (sub->actions().contains(chosen))
          holder = sub;
      if (holder != popup) {
        popup->setActiveAction(holder->menuAction());
        QTest::keyClick(popup, Qt::Key_Right);
      }
      holder->setActiveAction(chosen);
      QTest::keyClick(holder, Qt::Key_Return);
    });
    press(at, {}, Qt::RightButton);
    QTest::mouseRelease(m_pView, Qt::RightButton, {}, at);
    // `opened` is only true if the timer already ran inside the popup's loop.
    if (!opened)
      QApplication::processEvents();
  }
  // Depth-first search by exact text through items and their submenus; the first match in action
  // order wins, and a missing text gives null, which closes the menu.
  static QAction *item(QMenu *menu, const QString &text) {
    for (QAction *action : menu->actions()) {
      if (action->text() == text)
        return action;
      if (action->menu())
        if (QAction *found = item(action->menu(), text))
          return found;
    }
    return nullptr;
  }
  void choose(QPoint at, const QString &text) {
    menu(at, [&](QMenu *popup) { return item(popup, text); });
  }

  std::unique_ptr<QWidget> m_pForm;
  QWidget *m_pView = nullptr;
  QScrollBar *m_pH = nullptr;
  QScrollBar *m_pV = nullptr;
  // Set from the view's font in SetUp; all row positions are derived from it.
  int m_RowHeight = 0;
  ZnNode *m_pA = nullptr;
  ZnNode *m_pB = nullptr;
  ZnInterpolator *m_pX = nullptr;
  ZnInterpolator *m_pY = nullptr;
  // Extra nodes created through other(), released in TearDown.
  std::vector<ZnNode *> m_Others;
};

// Rows follow the selected objects; the static channel gets none. A press on an object row selects
// all its channels, a press on a channel row selects only that channel, and a press below the rows
// leaves the selection unchanged.
TEST_F(TrackView, RowsFollowTheSelectedObjectsAndTheirDynamicChannels) {
  select(m_pB); // no dynamic channel: no row
  select(m_pA);
  // Rows: A, X, Y (the static channel has none), in record order.
  click({100, rowY(1)});
  EXPECT_EQ(selectedChannels(), std::set<ZnInterpolator *>{m_pX});
  click({100, rowY(2)});
  EXPECT_EQ(selectedChannels(), std::set<ZnInterpolator *>{m_pY});
  click({100, rowY(0)});
  EXPECT_EQ(selectedChannels(), (std::set<ZnInterpolator *>{m_pX, m_pY}));
  // The selection is still X and Y from the object-row press.
  click({100, rowY(3)}); // below the rows: nothing
  EXPECT_EQ(selectedChannels().size(), 2u);

  // Collapsing hides the channel rows with a selected one among them; the
  // view paints and presses below its one row do nothing.
  click({100, rowY(2)});
  // A press at x 5 on the object row collapses A. Y, chosen just before, is one of the hidden
  // rows, so the press on row 1 afterwards leaves Y selected.
  click({5, rowY(0)});
  // Paints the collapsed view once.
  picture();
  click({100, rowY(1)});
  EXPECT_EQ(selectedChannels(), std::set<ZnInterpolator *>{m_pY});
  // A second press at x 5 shows the channel rows again, and row 1 is X once more.
  click({5, rowY(0)});
  click({100, rowY(1)});
  EXPECT_EQ(selectedChannels(), std::set<ZnInterpolator *>{m_pX});

  // A second object's rows follow; unselecting the first takes its rows.
  ZnNode *c = other("C", plain("Z"));
  ASSERT_NE(c, nullptr);
  // Rows are now A, X, Y, C, Z, so Z sits at row 4.
  select(c);
  click({100, rowY(4)});
  EXPECT_EQ(selectedChannels(), std::set<ZnInterpolator *>{c->GetRecord().Find(CEBString("Z"))});
  // With only C selected, its rows are C at 0 and Z at 1. The object-row press selects C's only
  // channel, Z.
  ZnContext::GetSelectionMgr()->UnSelect(static_cast<CEBFactoryObject *>(m_pA));
  picture();
  click({100, rowY(1)});
  EXPECT_EQ(selectedChannels(), std::set<ZnInterpolator *>{c->GetRecord().Find(CEBString("Z"))});
  click({100, rowY(0)});
  EXPECT_EQ(selectedChannels(), std::set<ZnInterpolator *>{c->GetRecord().Find(CEBString("Z"))});
}

// Counts the paint events of a widget.
class PaintCount : public QObject {
public:
  // Counts every paint event the widget receives while the filter is installed.
  explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      ++count;
    // Returning false lets each paint go on to the widget.
    return false;
  }
  int count = 0;
};

// A long name must be cut at the 220-pixel name column, and renaming the node must repaint the
// view.
TEST_F(TrackView, LabelsEndAtTheirColumnAndFollowRenames) {
  select(m_pA);
  const QRect names(0, 15, 220, 3 * m_RowHeight);
  const QImage before = picture().copy(names);
  // Pending paints are processed and the count reset, so only paints caused by the rename are
  // counted.
  PaintCount paints(m_pView);
  QApplication::processEvents();
  paints.count = 0;
  // Eighty W's form a name far wider than the column.
  m_pA->SetName(CEBString(std::string(80, 'W').c_str()));
  EXPECT_TRUE(zntest::waitFor([&] { return paints.count > 0; })) << "the rename was not painted";
  const QImage image = picture();
  EXPECT_NE(image.copy(names), before);
  // Rows A, X and Y hold no keys: their key area is blank above the ticks.
  int inked = 0;
  // Counts pixels darker than grey 200 from x 222 to the right edge over rows A, X and Y; the last
  // two pixel rows of each row are skipped.
  for (int row = 0; row < 3; ++row)
    for (int y = 15 + row * m_RowHeight; y < rowBottom(row) - 2; ++y)
      for (int x = 222; x < image.width(); ++x)
        inked += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
  EXPECT_EQ(inked, 0) << "the name runs into the key area";
  // The name is cut just before the column's line, not left out.
  bool nearLine = false;
  // Looks for dark text pixels in the 19 pixels just left of the column's line on row A.
  for (int y = 15; y < rowBottom(0); ++y)
    for (int x = 200; x < 219; ++x)
      nearLine = nearLine || qGray(image.pixel(x, y)) < 128;
  EXPECT_TRUE(nearLine);
}

// Left presses in the ruler at y 7 map x and the horizontal scroll value to a frame, select that
// frame's time and move the time there. Presses that map before frame 0 select the whole range and
// keep the time.
TEST_F(TrackView, PressesMapXToFramesAtEveryScrollValue) {
  select(m_pA);
  ZnContext::GetTimeMgr()->SetAbs(7 * kFrame);
  struct Case {
    int scroll;
    int x;
    int frame; // -1: the whole range, the time kept
  };
  // The frame is scroll + (x - 220) / 10 in integer division, which truncates toward zero, and a
  // negative result means the whole range. For example, x 219 gives 0, x 210 gives -1, scroll 3
  // with x 205 gives 3 - 1 = 2, and scroll 10 with x 100 gives 10 - 12 = -2.
  const Case cases[] = {{0, 225, 0}, {0, 219, 0}, {0, 211, 0}, {0, 210, -1}, {0, 0, -1},  {0, 239, 1},
                        {0, 240, 2}, {3, 225, 3}, {3, 215, 3}, {3, 205, 2}, {10, 100, -1}, {10, 130, 1}};
  for (const Case &c : cases) {
    m_pH->setValue(c.scroll);
    ASSERT_EQ(m_pH->value(), c.scroll);
    // Each case starts from an empty selection and time 7, so the time kept in the -1 cases is
    // seen to be unchanged.
    ZnContext::GetSelectionMgr()->Select(0.0f, 0.0f);
    ZnContext::GetTimeMgr()->SetAbs(7 * kFrame);
    click({c.x, 7});
    if (c.frame < 0) {
      EXPECT_EQ(timeSelection(), std::make_pair(0.0f, 100 * kFrame)) << c.scroll << " " << c.x;
      EXPECT_EQ(ZnContext::GetTimeMgr()->GetAbs(), 7 * kFrame) << c.scroll << " " << c.x;
    } else {
      EXPECT_EQ(timeSelection(), std::make_pair(c.frame * kFrame, (c.frame + 1) * kFrame)) << c.scroll << " " << c.x;
      EXPECT_EQ(ZnContext::GetTimeMgr()->GetAbs(), c.frame * kFrame) << c.scroll << " " << c.x;
    }
    // A ruler press selects every channel of the selected objects.
    EXPECT_EQ(selectedChannels(), (std::set<ZnInterpolator *>{m_pX, m_pY}));
  }

  // x of a key's time: its square sits at 220 + 10 (frame - scroll).
  addKey(m_pX, 12, 1);
  // The key at frame 12 moves left by 10 pixels per scroll step. With scroll 3 its square starts
  // at 310, the span colour shows 3 pixels before it, and the area is white again 14 pixels on.
  for (int scroll : {0, 3, 10}) {
    m_pH->setValue(scroll);
    const QImage image = picture();
    const int x = 220 + 10 * (12 - scroll);
    EXPECT_EQ(image.pixel(x + 5, rowBottom(1) - 5), qRgb(172, 172, 172)) << scroll;
    EXPECT_EQ(image.pixel(x - 3, rowBottom(1) - 5), qRgb(172, 172, 255)) << scroll; // the span
    EXPECT_EQ(image.pixel(x + 14, rowBottom(1) - 5), qRgb(255, 255, 255)) << scroll;
  }
}

// The horizontal bar's maximum follows both the frame range and the view width.
TEST_F(TrackView, ScrollRangesCountFramesAndPixels) {
  struct Case {
    float frames;
    int width;
    int maximum;
  };
  // n = frames - (width - 220) / 10; the maximum is n + 2, never below 0.
  const Case cases[] = {{100, 620, 62}, {10, 620, 0}, {10, 320, 2}, {10, 321, 2}, {100, 221, 102}, {40, 620, 2}};
  // Worked cases: 10 frames at 320 wide gives 10 - 10 + 2 = 2; at 321 wide, 101 / 10 is still 10;
  // at 620 wide, 10 - 40 + 2 is negative, so 0; 100 frames at 221 wide gives 100 - 0 + 2 = 102.
  for (const Case &c : cases) {
    m_pView->setFixedSize(c.width, 200);
    ZnContext::GetTimeMgr()->SetRange(0, c.frames * kFrame);
    QApplication::processEvents();
    EXPECT_EQ(m_pH->minimum(), 0);
    EXPECT_EQ(m_pH->maximum(), c.maximum) << c.frames << " " << c.width;
    // A resize alone gives the same.
    m_pView->setFixedSize(c.width + 10, 200);
    m_pView->setFixedSize(c.width, 200);
    QApplication::processEvents();
    EXPECT_EQ(m_pH->maximum(), c.maximum) << c.frames << " " << c.width << " resized";
  }
  // Vertical: the rows' height past the row area.
  m_pView->setFixedSize(620, 15 + 2 * m_RowHeight);
  // The view is now the ruler plus two rows high, while A shows three, so one row overflows.
  QApplication::processEvents();
  select(m_pA);
  EXPECT_EQ(m_pV->maximum(), m_RowHeight);
  // Scrolling down by one row puts Y in the second shown row, so rowY(1) now hits Y.
  m_pV->setValue(m_RowHeight);
  click({100, rowY(1)}); // now the second channel row
  EXPECT_EQ(selectedChannels(), std::set<ZnInterpolator *>{m_pY});
}

// Covers time bands from a press and drag, clamping at frame 0, Shift extension, clicks inside an
// existing selection, and ruler presses with no object.
TEST_F(TrackView, BandsShiftAndClicksSelectTime) {
  select(m_pA);
  // A band from frame 2 to 5, either way, the time at the press.
  press({frameX(2), rowY(1)});
  // During the drag the band already includes the frame under the pointer: pressing at 2 and
  // moving to 4 gives [2, 5).
  QTest::mouseMove(m_pView, {frameX(4), rowY(1)});
  EXPECT_EQ(timeSelection(), std::make_pair(2 * kFrame, 5 * kFrame));
  // Releasing over frame 5 gives [2, 6), and the time stays at the pressed frame.
  QTest::mouseRelease(m_pView, Qt::LeftButton, {}, {frameX(5), rowY(1)});
  EXPECT_EQ(timeSelection(), std::make_pair(2 * kFrame, 6 * kFrame));
  EXPECT_EQ(ZnContext::GetTimeMgr()->GetAbs(), 2 * kFrame);
  // Dragging right to left, from 9 down to 7, gives the same kind of band, [7, 10).
  press({frameX(9), rowY(1)});
  QTest::mouseRelease(m_pView, Qt::LeftButton, {}, {frameX(7), rowY(1)});
  EXPECT_EQ(timeSelection(), std::make_pair(7 * kFrame, 10 * kFrame));
  // A band dragged left of frame 0 starts at 0.
  press({frameX(3), 7});
  // x 150 lies before frame 0, so the band starts at 0 and reaches past the pressed frame 3,
  // giving [0, 4).
  QTest::mouseRelease(m_pView, Qt::LeftButton, {}, {150, 7});
  EXPECT_EQ(timeSelection(), std::make_pair(0.0f, 4 * kFrame));

  // Shift extends from the anchor of the last plain press, either side.
  click({frameX(4), rowY(1)});
  // The anchor is frame 4 from the plain click. Shift at frame 8 gives [4, 9); Shift at frame 1,
  // on the other side, gives [1, 5).
  click({frameX(8), rowY(1)}, Qt::ShiftModifier);
  EXPECT_EQ(timeSelection(), std::make_pair(4 * kFrame, 9 * kFrame));
  click({frameX(1), rowY(1)}, Qt::ShiftModifier);
  EXPECT_EQ(timeSelection(), std::make_pair(1 * kFrame, 5 * kFrame));
  // Shift presses leave the time at the anchor's frame.
  EXPECT_EQ(ZnContext::GetTimeMgr()->GetAbs(), 4 * kFrame);

  // Inside the selection of a selected channel, a press and a 1-pixel move
  // are a click: the frame is selected and the time moves there.
  click({frameX(2), rowY(1)});
  // Selects [2, 7) on X before the press inside it.
  click({frameX(6), rowY(1)}, Qt::ShiftModifier);
  press({frameX(4), rowY(1)});
  // A move of one pixel each way is still treated as a click.
  QTest::mouseMove(m_pView, {frameX(4) + 1, rowY(1) + 1});
  QTest::mouseRelease(m_pView, Qt::LeftButton, {}, {frameX(4) + 1, rowY(1) + 1});
  EXPECT_EQ(timeSelection(), std::make_pair(4 * kFrame, 5 * kFrame));
  EXPECT_EQ(ZnContext::GetTimeMgr()->GetAbs(), 4 * kFrame);

  // With no object the ruler still selects the frame and moves the time.
  ZnContext::GetSelectionMgr()->UnSelectObjects();
  // Objects were unselected just above, so there are no rows; the ruler press still works.
  click({frameX(9), 7});
  EXPECT_EQ(timeSelection(), std::make_pair(9 * kFrame, 10 * kFrame));
  EXPECT_EQ(ZnContext::GetTimeMgr()->GetAbs(), 9 * kFrame);
}

// Keys on X at frames 2, 4, 6, 8 and 10 carry types 0, 1, 2, 3 and 7; Y has a type-2 key at 14.
// Rows are A, X, Y, C and Z.
TEST_F(TrackView, PaintsRulerRowsGlyphsAndTheInvertedSelection) {
  addKey(m_pX, 2, 1, 0);
  addKey(m_pX, 4, 1, 1);
  addKey(m_pX, 6, 1, 2);
  addKey(m_pX, 8, 1, 3);
  addKey(m_pX, 10, 1, 7);
  addKey(m_pY, 14, 1, 2);
  ZnNode *c = other("C", plain("Z"));
  ASSERT_NE(c, nullptr);
  select(m_pA);
  select(c);
  QImage image = picture();
  // b is the last pixel row of X's row; glyphs are checked a few pixels above it.
  const int b = rowBottom(1);
  // Ruler grey, a tick at every frame.
  EXPECT_EQ(image.pixel(232, 5), qRgb(192, 192, 192));
  // Frame 1's cell starts at 230, where a black tick sits in the ruler.
  EXPECT_EQ(image.pixel(230, 12), qRgb(0, 0, 0));
  // Squares for types 0 and 1, a triangle, a circle, nothing for 7.
  for (int f : {2, 4})
    EXPECT_EQ(image.pixel(220 + 10 * f + 5, b - 5), qRgb(172, 172, 172)) << f;
  // The triangle is checked near its base; one pixel in from its left edge, 8 pixels up, the span
  // colour shows.
  EXPECT_EQ(image.pixel(220 + 10 * 6 + 5, b - 3), qRgb(172, 172, 172));
  EXPECT_EQ(image.pixel(220 + 10 * 6 + 1, b - 8), qRgb(172, 172, 255)); // outside the triangle
  EXPECT_EQ(image.pixel(220 + 10 * 8 + 5, b - 5), qRgb(172, 172, 172));
  EXPECT_EQ(image.pixel(220 + 10 * 8 + 1, b - 9), qRgb(172, 172, 255)); // outside the circle
  EXPECT_EQ(image.pixel(220 + 10 * 10 + 5, b - 5), qRgb(172, 172, 255));
  // X's span ends one frame after its last key; the object row's after Y's.
  EXPECT_EQ(image.pixel(220 + 10 * 11 + 3, b - 12), qRgb(255, 255, 255));
  // Row A's span runs to the end of frame 14, Y's last key, so it is span-coloured at frame 14 and
  // white at frame 15.
  EXPECT_EQ(image.pixel(220 + 10 * 14 + 3, rowBottom(0) - 12), qRgb(172, 172, 255));
  EXPECT_EQ(image.pixel(220 + 10 * 15 + 3, rowBottom(0) - 12), qRgb(255, 255, 255));
  // The object row shows a circle for every key of its channels.
  EXPECT_EQ(image.pixel(220 + 10 * 14 + 5, rowBottom(0) - 5), qRgb(172, 172, 172));
  // No span without keys.
  EXPECT_EQ(image.pixel(225, rowBottom(3) - 12), qRgb(255, 255, 255));
  // C and Z have no keys, so their rows are white where a span would be.
  EXPECT_EQ(image.pixel(225, rowBottom(4) - 12), qRgb(255, 255, 255));

  // The selection of Y over frames 20 to 22 is inverted on its row and the ruler only.
  click({frameX(20), rowY(2)});
  // A click at 20 and a Shift click at 21 select [20, 22) on Y only.
  click({frameX(21), rowY(2)}, Qt::ShiftModifier);
  image = picture();
  // Inverted white shows as black on Y's row.
  EXPECT_EQ(image.pixel(frameX(20) + 2, rowY(2)), qRgb(0, 0, 0));
  // The ruler's grey 192 inverts to 255 - 192 = 63.
  EXPECT_EQ(image.pixel(frameX(21) + 3, 5), qRgb(63, 63, 63));
  // Neither X's row nor frame 22, outside the band, is inverted.
  EXPECT_EQ(image.pixel(frameX(20) + 2, rowY(1)), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(frameX(22) + 2, rowY(2)), qRgb(255, 255, 255));
}

// Colour channels with 3, 1 and 2 byte inputs and a shader channel are painted in strip or swatch
// mode, depending on registry values.
TEST_F(TrackView, ColourAndShaderRowsPaintTheirValues) {
  ZnNode *lamp = other("Lamp", colour("U8", 3, "10, 20, 30") + shader());
  ZnNode *grey = other("Grey", colour("U8", 1, "90"));
  ZnNode *odd = other("Odd", colour("U8", 2, "1, 2"));
  ASSERT_TRUE(lamp && grey && odd);
  // The channels are found by the logical ids that colour() and shader() give them.
  ZnInterpolator *rgb = lamp->GetRecord().Find(1796);
  uint8_t first[3] = {10, 20, 30};
  uint8_t red[3] = {200, 0, 0};
  // Keys go in at time 0 with 10, 20, 30 and at frame 3 with pure red.
  ASSERT_NE(rgb->AddC(first, 0), nullptr);
  ASSERT_NE(rgb->AddC(red, 3 * kFrame), nullptr);
  // A shader key that holds no shader.
  ZnInterpolator *shaderChannel = lamp->GetRecord().Find(1798);
  // The shader key's data is a null pointer, so the key holds no shader.
  void *none = nullptr;
  ASSERT_NE(shaderChannel->AddC(&none, 2 * kFrame), nullptr);
  // In strip mode each frame is painted with its own value; mode 1 used further down shows
  // swatches at the keys only.
  CEBRegistry::Setu8("ColorChannelVisualization", 3, 2);
  CEBRegistry::Setu8("ShaderChannelVisualization", 3, 2);
  // Per the row comment below, 200 is treated like 3 and makes the shader row 64 pixels high.
  CEBRegistry::Setu8("ShaderChannelIconSize", 3, 200);
  select(lamp);
  select(grey);
  select(odd);
  // Rows: Lamp, RGB, Shader (64 high: 200 counts as 3), Grey, RGB, Odd, RGB.
  m_pView->setFixedSize(620, 15 + 6 * m_RowHeight + 64 + 4);
  // The view's height was set to fit all seven rows, so none is cut off by the vertical scroll.
  QApplication::processEvents();
  QImage image = picture();
  // RGB of Lamp is the first row under the object row.
  const int rgbTop = 15 + m_RowHeight;
  // The strip: each frame's colour, the key's colour from frame 3 on.
  EXPECT_EQ(image.pixel(frameX(0), rgbTop + 3), qRgb(10, 20, 30));
  // After the last key at frame 3 the strip keeps the key's red, so frame 5 shows it.
  EXPECT_EQ(image.pixel(frameX(5), rgbTop + 3), qRgb(200, 0, 0));
  // The shader row follows the one-row-high RGB row.
  const int shaderTop = rgbTop + m_RowHeight;
  // The film strip's bars and holes; no thumbnail for the empty key.
  EXPECT_EQ(image.pixel(frameX(1) + 2, shaderTop + 2), qRgb(0, 0, 0));
  // At the strip's top edge in frame 0 the pixel is white, between the black bars.
  EXPECT_EQ(image.pixel(225, shaderTop + 1), qRgb(255, 255, 255));
  // The bar near the bottom of the 64-pixel row is black too.
  EXPECT_EQ(image.pixel(frameX(1) + 2, shaderTop + 63 - 1), qRgb(0, 0, 0));
  // Grey's object row follows the 64-pixel shader row, then comes its RGB row.
  const int greyRow = shaderTop + 64 + m_RowHeight;
  // A single byte paints as a grey of that value on all three channels.
  EXPECT_EQ(image.pixel(frameX(4), greyRow + 3), qRgb(90, 90, 90));
  // Two bytes make no colour: the strip keeps the brush it had.
  const int oddRow = greyRow + 2 * m_RowHeight;
  // Odd's RGB row lies two rows below Grey's RGB row.
  EXPECT_NE(image.pixel(frameX(4), oddRow + 3), qRgb(0, 0, 0));

  // Swatches at the keys only.
  CEBRegistry::Setu8("ColorChannelVisualization", 3, 1);
  // Swatch mode paints only at the keys.
  CEBRegistry::Setu8("ShaderChannelVisualization", 3, 1);
  image = picture();
  // Frame 3 holds the red key; frame 5, holding no key, stays white.
  EXPECT_EQ(image.pixel(frameX(3), rgbTop + 2), qRgb(200, 0, 0));
  EXPECT_EQ(image.pixel(frameX(5), rgbTop + 2), qRgb(255, 255, 255));
  // Registry values are cleared so later tests see the defaults.
  CEBRegistry::Clear("ColorChannelVisualization", 3);
  CEBRegistry::Clear("ShaderChannelVisualization", 3);
  CEBRegistry::Clear("ShaderChannelIconSize", 3);
}

// A texture shader showing a 9 x 4 picture of one colour.
TEST_F(TrackView, ShaderKeysShowTheirThumbnails) {
  // Static, so the plugin is loaded only once per process, however many times the test runs.
  static const bool loaded = zntest::loadPlugin("Lumen_Basics");
  ASSERT_TRUE(loaded);
  // The program starts the thumbnail cache; the test does here.
  const bool ownCache = !CUIPixmapCache::IsInitialized();
  if (ownCache)
    CUIPixmapCache::Initialize();
  // A 9 by 4 RGBA surface is filled with one opaque colour.
  CEBSurface surface;
  unsigned char *pixels = surface.Create(CEBFormat::RGBA(), 9, 4);
  ASSERT_NE(pixels, nullptr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) {
      // Rows are addressed by the surface's pitch, which may exceed 9 times 4 bytes; each pixel is
      // 4 bytes.
      unsigned char *at = pixels + ptrdiff_t(y) * surface.GetPitch() + x * 4;
      at[0] = 30, at[1] = 60, at[2] = 90, at[3] = 255;
    }
  // The image is read from record text, then shown through the surface.
  auto *image = zntest::ReadInstance<ZnImage>(1818, "Name { \"Picture\" }");
  ASSERT_NE(image, nullptr);
  image->SetSurface(&surface);
  // The instance is checked as a ZnShader; a failed cast gives null and stops the test.
  auto *shaderObject =
      dynamic_cast<ZnShader *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(1816, nullptr, 0)));
  ASSERT_NE(shaderObject, nullptr);
  CEBFactoryObject *held = image;
  // The image is handed to the shader as the default input of one of its record's channels.
  shaderObject->GetRecord().Find(1805)->SetDefaultInputDataC(&held);

  // The node holds one shader channel with a key at frame 2 that points at the shader.
  ZnNode *cell = viewstest::newNode("Cell", shader());
  ASSERT_NE(cell, nullptr);
  void *key = shaderObject;
  ASSERT_NE(cell->GetRecord().Find(1798)->AddC(&key, 2 * kFrame), nullptr);
  // Icon size 3 gives a 64-pixel shader row, which the view's height makes room for.
  CEBRegistry::Setu8("ShaderChannelIconSize", 3, 3);
  select(cell);
  // Room for the ruler, Cell's row, the 64-pixel shader row and 4 more pixels.
  m_pView->setFixedSize(620, 15 + m_RowHeight + 64 + 4);
  QApplication::processEvents();
  const int top = 15 + m_RowHeight;
  // Colours are compared with a tolerance of 1 per channel.
  const auto near = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 && std::abs(qBlue(a) - qBlue(b)) <= 1;
  };
  const QRgb colour = qRgb(30, 60, 90);
  // One thumbnail, 63 pixels, at the key.
  CEBRegistry::Setu8("ShaderChannelVisualization", 3, 1);
  QImage picture = m_pView->grab().toImage();
  // The key at frame 2 starts at x 240. 40 pixels into the 63-pixel thumbnail shows the picture;
  // 20 pixels past its end does not.
  EXPECT_TRUE(near(picture.pixel(240 + 40, top + 31), colour));
  EXPECT_FALSE(near(picture.pixel(240 + 63 + 20, top + 31), colour));
  // The film strip repeats it to the end of the shown frames, under the bars.
  CEBRegistry::Setu8("ShaderChannelVisualization", 3, 2);
  picture = m_pView->grab().toImage();
  // In strip mode the thumbnail repeats every 63 pixels: at 240, 303, 492 and so on, each checked
  // 40 pixels in.
  for (int x : {240 + 40, 240 + 63 + 40, 240 + 4 * 63 + 40})
    EXPECT_TRUE(near(picture.pixel(x, top + 31), colour)) << x;
  // The top bar is drawn over the repeated thumbnail.
  EXPECT_EQ(picture.pixel(240 + 63 + 40, top + 1), qRgb(0, 0, 0));
  CEBRegistry::Clear("ShaderChannelVisualization", 3);
  CEBRegistry::Clear("ShaderChannelIconSize", 3);
  // Objects are unselected before Cell is released.
  ZnContext::GetSelectionMgr()->UnSelectObjects();
  if (ownCache)
    CUIPixmapCache::UnInitialize();
  // Cell, whose key points at the shader, goes first; then the shader, which holds the image. The
  // stack surface is detached before the image is released.
  cell->Release();
  shaderObject->Release();
  image->SetSurface(nullptr);
  image->Release();
}

// Checks which top-level items are enabled for presses below the rows, on the ruler, on a channel
// row with and without a key, and on the object row. X has a key at frame 3.
TEST_F(TrackView, MenusAreEnabledByTheSelectionAndTheKeyUnderThePointer) {
  addKey(m_pX, 3, 1);
  select(m_pA);
  // Each case also resets the time selection, so the press alone decides it.
  ZnContext::GetSelectionMgr()->Select(0.0f, 0.0f);
  std::map<QString, bool> seen;
  // Records enabled states of top-level items, skipping separators, then returns null so the menu
  // closes unchosen.
  const auto record = [&seen](QMenu *popup) -> QAction * {
    seen.clear();
    for (QAction *action : popup->actions())
      if (!action->isSeparator())
        seen[action->text()] = action->isEnabled();
    return nullptr;
  };
  struct Case {
    QPoint at;
    std::map<QString, bool> expected;
  };
  // Builds the full expected map. Item texts differ by place: ruler and empty space show Create
  // Keys and Delete keys, rows show Create Key(s) and Delete. `any` enables the editing items,
  // `creatable` the create item, and `configure` Configure.
  const auto all = [](bool any, const char *create, bool creatable, const char *remove, bool configure) {
    return std::map<QString, bool>{{"Configure", configure},    {"Select All", true},     {create, creatable},
                                   {"Cut", any},                {"Copy", any},            {"Paste", any},
                                   {remove, any},               {"Insert frames", any},   {"Delete frames", any},
                                   {"Scale frames", any},       {"Interpolation", any}};
  };
  // A press below the rows keeps the empty selection; others select the
  // frame under the pointer.
  const Case cases[] = {
      {{frameX(3), rowY(3)}, all(false, "Create Keys", true, "Delete keys", false)},
      {{frameX(3), 7}, all(true, "Create Keys", true, "Delete keys", false)},
      {{frameX(3), rowY(1)}, all(true, "Create Key(s)", false, "Delete", true)},
      {{frameX(4), rowY(1)}, all(true, "Create Key(s)", true, "Delete", true)},
      {{frameX(3), rowY(0)}, all(true, "Create Key(s)", true, "Delete", true)},
  };
  // The expected cases are: below the rows, everything but Create Keys and Select All is disabled;
  // on X at frame 3, where a key sits, Create Key(s) is disabled; Configure is enabled only on
  // rows.
  for (const Case &c : cases) {
    ZnContext::GetSelectionMgr()->Select(0.0f, 0.0f);
    menu(c.at, record);
    EXPECT_EQ(seen, c.expected) << c.at.x() << "," << c.at.y();
  }
  // No menu left of frame 0.
  bool opened = false;
  // The zero-delay timer looks for a popup after the right click; if one opened it is closed so
  // the test can go on.
  QTimer::singleShot(0, [&] {
    opened = QApplication::activePopupWidget() != nullptr;
    if (opened)
      QApplication::activePopupWidget()->close();
  });
  press({100, rowY(1)}, {}, Qt::RightButton);
  QTest::mouseRelease(m_pView, Qt::RightButton, {}, {100, rowY(1)});
  // Lets the timer run when no popup loop did.
  QApplication::processEvents();
  EXPECT_FALSE(opened);
}

// Each menu command commits exactly one labelled history step, and undo restores X's keys exactly.
// X has keys at 2 and 6, Y at 4.
TEST_F(TrackView, CommandsCommitOneLabelledStepThatUndoes) {
  addKey(m_pX, 2, 1);
  addKey(m_pX, 6, 2);
  addKey(m_pY, 4, 3);
  select(m_pA);
  struct Case {
    QPoint at;
    int from; // the time selection, frames
    int to;
    const char *item;
    const char *label;
    std::vector<float> x; // X's key frames afterwards
  };
  // X's keys and values before any command, to compare after each undo.
  const Keys before = keysOf(m_pX);
  const Case cases[] = {
      {{frameX(8), 7}, 8, 9, "Create Keys", "Add keyframes", {2, 6, 8}},
      {{frameX(9), rowY(0)}, 9, 10, "Create Key(s)", "Create keyframes", {2, 6, 9}},
      {{frameX(9), rowY(1)}, 9, 10, "Create Key(s)", "Create keyframe", {2, 6, 9}},
      {{frameX(2), 7}, 2, 4, "Insert frames", "Insert frames", {4, 8}},
      {{frameX(2), rowY(1)}, 2, 4, "Insert frames", "Insert frames", {4, 8}},
      {{frameX(2), 7}, 2, 4, "Delete frames", "Delete frames", {4}},
      {{frameX(3), rowY(0)}, 3, 6, "Delete frames", "Delete frames", {2, 3}},
      {{frameX(2), 7}, 2, 3, "Delete keys", "Delete keyframes", {6}},
      {{frameX(2), rowY(1)}, 2, 3, "Delete", "Delete keyframes", {6}},
      {{frameX(2), 7}, 2, 3, "Cut", "Delete keyframes", {6}},
  };
  // Worked cases: inserting over [2, 4) shifts keys 2 and 6 by two frames to 4 and 8. Deleting
  // frames [2, 4) drops the key at 2 and moves 6 to 4. Deleting frames [3, 6) on the object row
  // keeps 2 and moves 6 to 3. Cut commits a step labelled Delete keyframes.
  for (const Case &c : cases) {
    // The channels as a press there selects them, then the time span.
    ZnContext::GetSelectionMgr()->Select(0.0f, 0.0f);
    // The press selects the channels a press at that place selects; the time span is then set over
    // it.
    click(c.at);
    ZnContext::GetSelectionMgr()->Select(c.from * kFrame, c.to * kFrame);
    // The step count is read after the press, so only the command's own step is counted.
    const int steps = ZnContext::GetHistory()->GetCurrentIndex();
    choose(c.at, c.item);
    EXPECT_EQ(lastLabel(), c.label) << c.item;
    // Exactly one step is added.
    EXPECT_EQ(ZnContext::GetHistory()->GetCurrentIndex(), steps + 1) << c.item;
    EXPECT_EQ(framesOf(m_pX), c.x) << c.item << " " << c.at.y();
    // Undo is checked on values as well as frames.
    ZnContext::GetHistory()->Undo();
    EXPECT_EQ(keysOf(m_pX), before) << c.item << " " << c.at.y();
  }

  // Interpolation of the keys in the selection.
  click({frameX(2), 7});
  // [0, 5) holds X's key at 2 and Y's key at 4, but not X's key at 6, which keeps type 1.
  ZnContext::GetSelectionMgr()->Select(0, 5 * kFrame);
  choose({frameX(2), 7}, "Linear");
  EXPECT_EQ(lastLabel(), "Set interpolation");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m_pX->Get(2 * kFrame)->GetParameter(1792)), 2u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m_pY->Get(4 * kFrame)->GetParameter(1792)), 2u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m_pX->Get(6 * kFrame)->GetParameter(1792)), 1u);
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m_pX->Get(2 * kFrame)->GetParameter(1792)), 1u);
  // A press on Y's row selects only Y, so Spline changes Y's key to 3 and leaves X's at 1.
  click({frameX(2), rowY(2)});
  ZnContext::GetSelectionMgr()->Select(0, 5 * kFrame);
  choose({frameX(2), rowY(2)}, "Spline");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m_pY->Get(4 * kFrame)->GetParameter(1792)), 3u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m_pX->Get(2 * kFrame)->GetParameter(1792)), 1u);

  // Create Key(s) on a key keeps the key.
  ZnContext::GetSelectionMgr()->Select(0, 0);
  // The key object at frame 2 is kept to check that no new key replaces it.
  ZnKeyframe *key = m_pX->Get(2 * kFrame);
  // The history is emptied so lastLabel can only read the step this command commits.
  ZnContext::GetHistory()->Clear();
  // With an empty selection the right press on A's row at frame 2, where X has a key, is what
  // decides the frame.
  choose({frameX(2), rowY(0)}, "Create Key(s)");
  // The very same key object is still there.
  EXPECT_EQ(m_pX->Get(2 * kFrame), key);
  EXPECT_EQ(lastLabel(), "Create keyframes");
}

// X has keys at 2 (value 1) and 9 (value 4). Cutting [2, 4) leaves only the key at 9.
TEST_F(TrackView, CutThenPasteAtAnotherFrameInTheChosenMode) {
  addKey(m_pX, 2, 1);
  addKey(m_pX, 9, 4);
  select(m_pA);
  click({frameX(2), rowY(1)});
  // The time span is set after the press so the cut covers two frames.
  ZnContext::GetSelectionMgr()->Select(2 * kFrame, 4 * kFrame);
  choose({frameX(2), rowY(1)}, "Cut");
  ASSERT_NE(ZnContext::GetClipboard()->GetLast(), nullptr);
  EXPECT_EQ(keysOf(m_pX), (Keys{{9, 4}}));
  // At the selection's start; the pasted span [8, 10) is cleared first,
  // unless "FrameOperations" 1 keeps the keys there.
  ZnContext::GetSelectionMgr()->Select(8 * kFrame, 9 * kFrame);
  // The two-frame clip is pasted at 8, so [8, 10) is cleared first: the key at 9 goes, and the key
  // cut from 2 lands at 8 with value 1.
  choose({frameX(8), rowY(1)}, "Paste");
  EXPECT_EQ(keysOf(m_pX), (Keys{{8, 1}}));
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(keysOf(m_pX), (Keys{{9, 4}}));
  // The registry value is cleared right after the paste, before anything can fail.
  CEBRegistry::Setu8("FrameOperations", 3, 1);
  choose({frameX(8), rowY(1)}, "Paste");
  CEBRegistry::Clear("FrameOperations", 3);
  EXPECT_EQ(keysOf(m_pX), (Keys{{8, 1}, {9, 4}}));
}

// Double-clicks on a channel row at a frame, before frame 0, and on the ruler, then the Configure
// item on A's row.
TEST_F(TrackView, ConfigureRunsOnRowsAtFramesFromZero) {
  select(m_pA);
  // The log is created after A is selected, so only the events from the actions below are
  // recorded.
  EventLog log;
  QTest::mouseDClick(m_pView, Qt::LeftButton, {}, {frameX(1), rowY(1)});
  // x 100 lies before frame 0.
  QTest::mouseDClick(m_pView, Qt::LeftButton, {}, {100, rowY(0)});  // before frame 0
  QTest::mouseDClick(m_pView, Qt::LeftButton, {}, {frameX(1), 7});  // the ruler
  choose({frameX(2), rowY(0)}, "Configure");
  const auto configure = std::make_pair(std::string("ConfigureUnknowns"), reinterpret_cast<uintptr_t>(m_pA));
  // Two events are expected: one from the double-click on X's row and one from the menu, both
  // carrying A. The other two double-clicks announce nothing.
  EXPECT_EQ(log.events, (std::vector<std::pair<std::string, uintptr_t>>{configure, configure}));
}

// Stretches [2, 4), holding keys at 2 and 3, to four frames through the dialog.
TEST_F(TrackView, ScaleDialogShowsTheOldLengthAndStretchesTheRange) {
  addKey(m_pX, 2, 1);
  addKey(m_pX, 3, 2);
  select(m_pA);
  click({frameX(2), rowY(1)});
  // A two-frame range, so the dialog's spin box starts at 2.
  ZnContext::GetSelectionMgr()->Select(2 * kFrame, 4 * kFrame);
  QString oldText;
  {
    // The queued answer runs when the dialog opens.
    zntest::ModalAnswer answers;
    answers.then([&](QWidget *dialog) {
      oldText = dialog->findChild<QLabel *>("OldFrames")->text();
      EXPECT_EQ(dialog->findChild<QSpinBox *>("NewFrames")->value(), 2);
      dialog->findChild<QSpinBox *>("NewFrames")->setValue(4);
      static_cast<QDialog *>(dialog)->accept();
    });
    choose({frameX(2), rowY(1)}, "Scale frames");
    // No answer is left over, so the dialog did open.
    EXPECT_EQ(answers.pending(), 0);
  }
  // The old length was filled into the label, and no placeholder is left in it.
  EXPECT_TRUE(oldText.contains("2")) << oldText.toStdString();
  EXPECT_FALSE(oldText.contains("%1"));
  // The range's first frame stays at 2 and its last, frame 3, moves to the new last, 2 + 4 - 1 =
  // 5.
  EXPECT_EQ(lastLabel(), "Scale frame range");
  // Four frames from the same start: the range's last frame stays its last.
  EXPECT_EQ(keysOf(m_pX), (Keys{{2, 1}, {5, 2}}));

  // Cancel commits nothing.
  const int steps = ZnContext::GetHistory()->GetCurrentIndex();
  {
    // Rejecting the dialog must add no history step.
    zntest::ModalAnswer answers;
    answers.then(zntest::rejectDialog());
    choose({frameX(2), 7}, "Scale frames");
  }
  EXPECT_EQ(ZnContext::GetHistory()->GetCurrentIndex(), steps);
}

// Scale frames with a missing form or a missing named widget only logs, opens no dialog and
// changes nothing. A count of 0 is treated as one frame.
TEST_F(TrackView, ABrokenScaleFormChangesNothingAndNoFrameCountBelowOne) {
  addKey(m_pX, 2, 1);
  addKey(m_pX, 3, 2);
  select(m_pA);
  struct Case {
    const char *why;
    std::string from; // replaced in the built form; empty: no form at all
    std::string to;
    const char *logged;
  };
  const Case cases[] = {
      {"no form", "", "", "Could not load form ["},
      {"no NewFrames", "name=\"NewFrames\"", "name=\"Other\"", "Could not find widget [NewFrames]"},
      {"no OldFrames", "name=\"OldFrames\"", "name=\"Other\"", "Could not find widget [OldFrames]"},
  };
  // SCOPED_TRACE marks each failure with its case.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    // The folder lives only for one case.
    viewstest::FormFolder folder;
    // An empty `from` means no form is copied, so none can be loaded.
    if (!c.from.empty())
      folder.copy("ScaleFramesDialog.ui", c.from, c.to);
    // The same selection is set up as in the scale test.
    click({frameX(2), rowY(1)});
    ZnContext::GetSelectionMgr()->Select(2 * kFrame, 4 * kFrame);
    const int steps = ZnContext::GetHistory()->GetCurrentIndex();
    // Log and answer capture begin just before the command, so only its messages and dialogs are
    // seen.
    zntest::LogCapture log;
    zntest::ModalAnswer answers;
    choose({frameX(2), rowY(1)}, "Scale frames");
    EXPECT_TRUE(log.contains(c.logged)) << log.all();
    // A dialog that opened with no queued answer would count as unexpected.
    EXPECT_EQ(answers.unexpected(), 0);
    EXPECT_EQ(ZnContext::GetHistory()->GetCurrentIndex(), steps);
    EXPECT_EQ(keysOf(m_pX), (Keys{{2, 1}, {3, 2}}));
  }
  // A form that lets 0 frames through scales to one frame, never backwards.
  viewstest::FormFolder folder;
  // Replaces <number>1</number> with <number>0</number> in the dialog form, so the spin box can
  // reach 0.
  folder.copy("ScaleFramesDialog.ui", "<number>1</number>", "<number>0</number>");
  zntest::ModalAnswer answers;
  answers.then([](QWidget *dialog) {
    dialog->findChild<QSpinBox *>("NewFrames")->setValue(0);
    static_cast<QDialog *>(dialog)->accept();
  });
  click({frameX(2), rowY(1)});
  ZnContext::GetSelectionMgr()->Select(2 * kFrame, 4 * kFrame);
  choose({frameX(2), rowY(1)}, "Scale frames");
  EXPECT_EQ(lastLabel(), "Scale frame range");
  // Both keys, at 2 and 3, end at frame 2: the range is one frame long, [2, 3).
  for (const auto &key : keysOf(m_pX))
    EXPECT_EQ(key.first, 2);
}

// The Delete, copy and paste events act only while the view has the focus; without it, Delete
// leaves X's key.
TEST_F(TrackView, KeyCommandsActOnlyWithFocus) {
  addKey(m_pX, 2, 1);
  select(m_pA);
  click({frameX(2), rowY(1)});
  ZnContext::GetSelectionMgr()->Select(2 * kFrame, 3 * kFrame);
  // With the focus removed, the Delete event that follows must leave the key.
  m_pView->clearFocus();
  QApplication::processEvents();
  ZnContext::GetEventMgr()->Trigger(CEBString("Delete"), 0);
  EXPECT_EQ(keysOf(m_pX).size(), 1u);
  // A loaded display may take its time to give the window the focus.
  m_pView->activateWindow();
  ASSERT_TRUE(zntest::waitActive(m_pForm.get()));
  // The focus is given only once the window is active, then waited for.
  m_pView->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_pView->hasFocus(); }, 20000));
  // The event names differ in case: copy, Delete and PASTE all act.
  ZnContext::GetEventMgr()->Trigger(CEBString("copy"), 0);
  ASSERT_NE(ZnContext::GetClipboard()->GetLast(), nullptr);
  ZnContext::GetEventMgr()->Trigger(CEBString("Delete"), 0);
  EXPECT_TRUE(keysOf(m_pX).empty());
  EXPECT_EQ(lastLabel(), "Delete keyframes");
  // Paste goes to the selection's start: the key copied from 2, with value 1, lands at 7.
  ZnContext::GetSelectionMgr()->Select(7 * kFrame, 8 * kFrame);
  ZnContext::GetEventMgr()->Trigger(CEBString("PASTE"), 0);
  EXPECT_EQ(keysOf(m_pX), (Keys{{7, 1}}));
}

// A second view from the same loader emits a message, and later kernel changes must not break the
// first view once the second is destroyed.
TEST_F(TrackView, ASecondViewWarnsAndADestroyedViewHearsNothing) {
  // A lambda used as a message handler cannot capture, so the text is collected in a static,
  // cleared on each run.
  static QString warning;
  warning.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
    warning += text;
  });
  auto second = std::make_unique<QWidget>();
  CUIFormLoader loader;
  QWidget *view = loader.CreateWidget("ZnxTrackView", second.get(), "Second");
  // The earlier handler is restored right after the second view is made.
  qInstallMessageHandler(previous);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(warning, "ASSERT: \"gTrackView == 0\" in ZnxTrackView.cpp (824)");
  // Destroying the holder destroys the second view.
  second.reset();
  // The first view still follows the kernel; the destroyed one gets nothing.
  select(m_pA);
  // Selects A, then a one-frame span; copy with the focus, clear the objects and set a new range,
  // all after the second view is gone.
  ZnContext::GetSelectionMgr()->Select(0.0f, kFrame);
  m_pView->setFocus();
  ZnContext::GetEventMgr()->Trigger(CEBString("Copy"), 0);
  ZnContext::GetSelectionMgr()->UnSelectObjects();
  ZnContext::GetTimeMgr()->SetRange(0, 50 * kFrame);
  // With no objects there are no rows, so the press selects no channel.
  click({100, rowY(0)});
  EXPECT_TRUE(selectedChannels().empty());
}

} // namespace
