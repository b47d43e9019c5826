// The object shelves on real kernel objects of the basic plug-in, built by
// the form loader: what they show, and their edits by mouse, keys, menus and
// named events.
#include "BasicsKit.h"

#include "kit/ModalAnswer.h"
#include "kit/NodeText.h"
#include "kit/PluginKit.h"

#include "CEBRepository.h"
#include "CUIPixmapCache.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnGeometry.h"
#include "ZnHistory.h"
#include "ZnHistoryItem.h"
#include "ZnNode.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnShader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Releaser {
  void operator()(CEBFactoryObject *object) const {
    if (object)
      object->Release();
  }
};
template <class T> using Held = std::unique_ptr<T, Releaser>;

constexpr uint32_t kTextureShader = 1816;
constexpr uint32_t kMeshGeometry = 1817;

// Records the named events that the kernel's event manager announces.
struct EventLog {
  EventLog() {
    ZnContext::GetEventMgr()->OnTriggerConnectSignal(
        new CEBSignalM<EventLog, CEBString, uintptr_t>(this, &EventLog::On, reinterpret_cast<uintptr_t>(this)));
  }
  ~EventLog() { ZnContext::GetEventMgr()->OnTriggerDisconnectSignalByData(reinterpret_cast<uintptr_t>(this)); }
  void On(CEBString name, uintptr_t, uintptr_t) { names.emplace_back(name.GetView()); }
  std::vector<std::string> names;
};

// Counts the kernel's shader-selection announcements.
struct SelectionCount {
  SelectionCount() {
    ZnContext::GetSelectionMgr()->OnShaderSelectionChangedConnectSignal(
        new CEBSignalM<SelectionCount>(this, &SelectionCount::On, reinterpret_cast<uintptr_t>(this)));
  }
  ~SelectionCount() {
    ZnContext::GetSelectionMgr()->OnShaderSelectionChangedDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
  }
  void On(uintptr_t) { ++count; }
  int count = 0;
};

class Shelves : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static const bool loaded = zntest::loadPlugin("Lumen_Basics") && zntest::loadPlugin("Lumen_Images") &&
                               zntest::loadPlugin("ZnKernel_Basics");
    ASSERT_TRUE(loaded);
  }
  void SetUp() override {
    CUIPixmapCache::Initialize();
    ZnContext::GetHistory()->Clear();
  }
  void TearDown() override {
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    m_Shelves.clear();
    m_Shaders.clear();
    m_Geometry.clear();
    ZnContext::GetHistory()->Clear();
    ZnContext::GetClipboard()->DeleteAll();
    CUIPixmapCache::UnInitialize();
  }

  QListWidget *Shelf(const char *className, const char *name = "Shelf") {
    QWidget *widget = basicstest::formWidget(className, nullptr, name);
    auto *shelf = qobject_cast<QListWidget *>(widget);
    EXPECT_NE(shelf, nullptr) << className;
    if (!shelf) {
      delete widget;
      return nullptr;
    }
    m_Shelves.emplace_back(shelf);
    shelf->resize(300, 200);
    shelf->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(shelf));
    return shelf;
  }
  ZnShader *Shader(const char *name) {
    m_Shaders.emplace_back(
        dynamic_cast<ZnShader *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kTextureShader, nullptr, 0))));
    m_Shaders.back()->SetName(name);
    return m_Shaders.back().get();
  }
  ZnGeometry *Geometry(const char *name, const std::string &category) {
    std::string text = "Name { \"" + std::string(name) + "\" }";
    if (!category.empty())
      text += " Record { ZnxStaticInterpolator { Name { \"Category\" } LogicalId { 1828 } " + category +
              " KeyframeList { } } }";
    m_Geometry.emplace_back(zntest::ReadInstance<ZnGeometry>(kMeshGeometry, text));
    EXPECT_NE(m_Geometry.back(), nullptr) << text;
    return m_Geometry.back().get();
  }
  static std::string StringCategory(const char *text) {
    return "Input { \"STRING\", 1 } Output { \"STRING\", 1 } Data { \"" + std::string(text) + "\" }";
  }
  static QStringList Texts(QListWidget *shelf) {
    QStringList texts;
    for (int row = 0; row < shelf->count(); ++row)
      texts << shelf->item(row)->text();
    return texts;
  }
  static std::string LastLabel() {
    ZnHistory *history = ZnContext::GetHistory();
    return history->GetSize() ? std::string(history->GetAt(history->GetSize() - 1)->GetDescription().GetView()) : "";
  }
  // Right-clicks the point; lists the menu's texts and the disabled ones, and
  // chooses the item of the text (none: the menu is dismissed).
  static QStringList Menu(QListWidget *shelf, QPoint at, const QString &choose, QStringList *disabled = nullptr) {
    QStringList texts;
    bool done = false;
    std::function<void()> answer = [&] {
      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!menu) {
        QTimer::singleShot(10, answer);
        return;
      }
      done = true;
      QAction *pick = nullptr;
      for (QAction *a : menu->actions()) {
        if (a->isSeparator()) {
          texts << "-";
          continue;
        }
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
    // The context-menu request of a right click.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, shelf->viewport()->mapToGlobal(at));
    QApplication::sendEvent(shelf->viewport(), &request);
    EXPECT_TRUE(done);
    return texts;
  }
  static QPoint At(QListWidget *shelf, int row) { return shelf->visualItemRect(shelf->item(row)).center(); }

  std::vector<std::unique_ptr<QListWidget>> m_Shelves;
  std::vector<Held<ZnShader>> m_Shaders;
  std::vector<Held<ZnGeometry>> m_Geometry;
};

TEST_F(Shelves, ShaderShelfFollowsNewRenamedAndRemovedShaders) {
  QListWidget *shelf = Shelf("ZnxShaderShelf");
  ASSERT_NE(shelf, nullptr);
  Shader("Zebra");
  Shader("Apple");
  EXPECT_EQ(Texts(shelf), QStringList({"Zebra", "Apple"}));
  // The thumbnails come on the next pass, and then the shelf is sorted.
  QTest::qWait(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(Texts(shelf), QStringList({"Apple", "Zebra"}));

  // F2 on the selected item, then a name that another shader has.
  shelf->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(shelf));
  shelf->setFocus();
  shelf->setCurrentItem(shelf->item(1));
  QTest::keyClick(shelf, Qt::Key_F2);
  auto *editor = shelf->findChild<QLineEdit *>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "Apple");
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate commits on the next pass.
  QApplication::processEvents();
  const std::string unique(m_Shaders[0]->GetName().GetView());
  EXPECT_NE(unique, "Apple");
  EXPECT_NE(unique, "Zebra");
  EXPECT_TRUE(Texts(shelf).contains(QString::fromStdString(unique)));

  // A rename from elsewhere shows too.
  m_Shaders[1]->SetName("Pear");
  EXPECT_TRUE(Texts(shelf).contains("Pear"));

  m_Shaders.erase(m_Shaders.begin());
  EXPECT_EQ(Texts(shelf), QStringList({"Pear"}));
}

TEST_F(Shelves, SelectionIsMirroredBothWaysWithOneAnnouncementAndNoEcho) {
  QListWidget *shelf = Shelf("ZnxShaderShelf");
  ASSERT_NE(shelf, nullptr);
  ZnShader *a = Shader("A");
  ZnShader *b = Shader("B");
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  {
    SelectionCount announced;
    QTest::mouseClick(shelf->viewport(), Qt::LeftButton, Qt::NoModifier, At(shelf, 0));
    QTest::mouseClick(shelf->viewport(), Qt::LeftButton, Qt::ControlModifier, At(shelf, 1));
    EXPECT_TRUE(selection->IsSelected(a));
    EXPECT_TRUE(selection->IsSelected(b));
    EXPECT_EQ(announced.count, 2); // one per click
  }
  {
    SelectionCount announced;
    selection->Block();
    selection->UnSelect(a);
    selection->UnBlock();
    EXPECT_FALSE(shelf->item(0)->isSelected());
    EXPECT_TRUE(shelf->item(1)->isSelected());
    EXPECT_EQ(announced.count, 1);
  }
}

TEST_F(Shelves, ShaderMenuByTheNumberSelected) {
  QListWidget *shelf = Shelf("ZnxShaderShelf");
  ASSERT_NE(shelf, nullptr);
  ZnShader *a = Shader("A");
  ZnShader *b = Shader("B");
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  const QStringList all{"Configure ...", "Reload", "-", "Cut", "Copy", "Paste", "Delete", "Delete unused shaders", "-",
                        "Instantiate", "New gradient"};
  struct Row {
    std::vector<ZnShader *> selected;
    QStringList disabled;
  };
  const Row rows[] = {
      {{}, {"Configure ...", "Reload", "Cut", "Copy", "Delete", "Instantiate"}},
      {{a}, {}},
      {{a, b}, {"Cut", "Copy", "Delete", "Instantiate"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.selected.size());
    selection->UnSelectObjects();
    for (ZnShader *shader : row.selected)
      selection->Select(shader);
    QStringList disabled;
    EXPECT_EQ(Menu(shelf, QPoint(250, 150), QString(), &disabled), all);
    EXPECT_EQ(disabled, row.disabled);
  }

  EventLog events;
  Menu(shelf, QPoint(250, 150), "Configure ...");
  Menu(shelf, QPoint(250, 150), "Paste");
  EXPECT_EQ(events.names, std::vector<std::string>({"ConfigureShaders", "Paste"}));
}

TEST_F(Shelves, CleanUpCommitsAndTellsTheCountAlsoWhenZero) {
  QListWidget *shelf = Shelf("ZnxShaderShelf");
  ASSERT_NE(shelf, nullptr);
  // A shader that nothing uses, its creator's reference left to the scene.
  ASSERT_NE(CEBRepository::CreateInstance(kTextureShader, nullptr, 0), nullptr);
  ASSERT_EQ(shelf->count(), 1);
  QString caption, text;
  zntest::ModalAnswer answer;
  answer.then([&](QWidget *box) {
    auto *message = qobject_cast<QMessageBox *>(box);
    ASSERT_NE(message, nullptr);
    caption = message->windowTitle();
    text = message->text();
    EXPECT_EQ(message->buttons().size(), 1);
    message->button(QMessageBox::Ok)->click();
  });
  Menu(shelf, QPoint(250, 150), "Delete unused shaders");
  EXPECT_EQ(answer.pending(), 0);
  EXPECT_EQ(caption, "Remove unused shaders");
  EXPECT_EQ(text, "[1] shader(s) have been deleted");
  EXPECT_EQ(LastLabel(), "[1] shader(s) deleted");
  EXPECT_EQ(shelf->count(), 0);

  // Nothing unused: the box still tells.
  answer.then(zntest::pressButton(QMessageBox::Ok));
  Menu(shelf, QPoint(250, 150), "Delete unused shaders");
  EXPECT_EQ(answer.pending(), 0);
  EXPECT_EQ(answer.unexpected(), 0);
}

TEST_F(Shelves, NamedEventsActOnlyWithFocusAndDoubleClicksTrigger) {
  QListWidget *shelf = Shelf("ZnxShaderShelf");
  QListWidget *other = Shelf("ZnxSoundShelf");
  ASSERT_NE(shelf, nullptr);
  ZnShader *a = Shader("A");
  ZnContext::GetSelectionMgr()->Select(a);
  other->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(other));
  other->setFocus();
  ZnContext::GetEventMgr()->Trigger("copy", 0);
  EXPECT_EQ(ZnContext::GetClipboard()->GetArray()->GetSize(), 0);
  shelf->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(shelf));
  shelf->setFocus();
  ASSERT_TRUE(shelf->hasFocus());
  ZnContext::GetEventMgr()->Trigger("copy", 0);
  EXPECT_EQ(ZnContext::GetClipboard()->GetArray()->GetSize(), 1);

  EventLog events;
  QTest::mouseDClick(shelf->viewport(), Qt::LeftButton, Qt::NoModifier, At(shelf, 0));
  QTest::mouseDClick(shelf->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 150));
  QListWidget *sketches = Shelf("ZnxSketchShelf");
  QTest::mouseDClick(sketches->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 150));
  EXPECT_EQ(events.names, std::vector<std::string>({"ConfigureShaders", "Shader_Open"}));
}

TEST_F(Shelves, GeometryGoesToItsCategorysShelf) {
  QListWidget *common = Shelf("ZnxGeometryShelf", "Common");
  QListWidget *trees = Shelf("ZnxGeometryShelf", "Trees");
  ASSERT_NE(common, nullptr);
  Geometry("Plain", "");
  Geometry("Oak", StringCategory("Trees"));
  Geometry("Listed", StringCategory("Common"));
  Geometry("Lower", StringCategory("trees"));
  // A number where the category goes is no category.
  Geometry("Numbered", "Input { \"F64\", 1 } Output { \"F64\", 1 } Data { 5 }");
  EXPECT_EQ(Texts(common), QStringList({"Plain", "Listed", "Numbered"}));
  EXPECT_EQ(Texts(trees), QStringList({"Oak"}));
}

TEST_F(Shelves, EntryShelfListsTheNamedNodeClassesAndRebuilds) {
  QListWidget *shelf = Shelf("ZnxEntryShelf", "NodeShelf");
  ASSERT_NE(shelf, nullptr);
  EXPECT_EQ(shelf->count(), 0);
  // A listed class that is no node does not show.
  ASSERT_TRUE(shelf->setProperty("entries", "ZnxBlendNode, ZnxColorNode, ZnxTextureShader"));
  EXPECT_EQ(shelf->property("entries").toString(), "ZnxBlendNode, ZnxColorNode, ZnxTextureShader");
  EXPECT_EQ(Texts(shelf), QStringList({"Blend node", "Color node"}));
  // Icons that do not load give the default picture.
  EXPECT_FALSE(shelf->item(0)->icon().isNull());

  ASSERT_TRUE(shelf->setProperty("entries", "ZnxColorNode"));
  EXPECT_EQ(Texts(shelf), QStringList({"Color node"}));

  const int32_t nodes = ZnNode::GetArray()->GetSize();
  QTest::mouseDClick(shelf->viewport(), Qt::LeftButton, Qt::NoModifier, At(shelf, 0));
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), nodes);
}

TEST_F(Shelves, GroupShelfBoxAddsOnePagePerCategory) {
  std::unique_ptr<QWidget> made(basicstest::formWidget("ZnxGroupShelfBox", nullptr, "GroupShelfBox"));
  auto *box = qobject_cast<QToolBox *>(made.get());
  ASSERT_NE(box, nullptr);
  (new QWidget(box))->setObjectName("Taken");
  Geometry("One", "");
  Geometry("Two", "");
  ASSERT_EQ(box->count(), 1);
  EXPECT_EQ(box->itemText(0), "Common");
  Geometry("Oak", StringCategory("Trees"));
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(1), "Trees");
  auto *trees = qobject_cast<QListWidget *>(box->widget(1));
  ASSERT_NE(trees, nullptr);
  EXPECT_EQ(Texts(trees), QStringList({"Oak"}));
  EXPECT_EQ(Texts(qobject_cast<QListWidget *>(box->widget(0))), QStringList({"One", "Two"}));
  // Another descendant's name, and a number for a category.
  Geometry("Hidden", StringCategory("Taken"));
  Geometry("Numbered", "Input { \"F64\", 1 } Output { \"F64\", 1 } Data { 5 }");
  EXPECT_EQ(box->count(), 2);
}

} // namespace
