// The object shelves on real kernel objects of the basic plug-in, built by
// the form loader: what they show, and their edits by mouse, keys, menus and
// named events.
#include "BasicsKit.h"

#include "kit/FactoryKit.h"
#include "kit/ModalAnswer.h"
#include "kit/NodeText.h"
#include "kit/PluginKit.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"
#include "kit/WindowWait.h"

#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "CUIContext.h"
#include "CUIPixmapCache.h"
#include "CUIPropertySheet.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnGeometry.h"
#include "ZnHistory.h"
#include "ZnHistoryItem.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnShader.h"
#include "ZnSound.h"
#include "ZnUnknownEntry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using basicstest::Held;
using basicstest::kTextureShader;

// Class ids of the instances the tests make. The sketch geometry is registered by KitFactory and
// the late node by LateNodeFactory, both defined below.
constexpr uint32_t kMeshGeometry = 1817;
constexpr uint32_t kFileSound = 1831;
constexpr uint32_t kSoundNode = 1830;
constexpr uint32_t kSketchGeometry = 20494;
constexpr uint32_t kLateNode = 0x7E30;

// The geometry class that the sketch shelf shows, and a node class that
// comes after the shelves were built, its icon missing.
class KitSketch : public ZnGeometry {
public:
  // The sketch shelf recognises the class by this id; drawing does nothing.
  uint32_t GetClassId() override { return kSketchGeometry; }
  void Draw(uint32_t) override {}
};

class KitFactory : public CEBFactory {
public:
  // Makes only the sketch geometry, with one reference added for the caller. Any other id yields
  // null.
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    if (classId != kSketchGeometry)
      return nullptr;
    auto *object = new KitSketch;
    object->AddRef();
    return object;
  }
  bool RegisterEntries() override {
    // The ancestor chain runs 100, 102, 108 and ends in the class's own id.
    auto *sketch = new ZnGeometryEntry(kSketchGeometry, "ZnKitSketch", "Kit sketch", "", nullptr);
    *sketch << 100 << 102 << 108 << kSketchGeometry;
    return ebRegisterEntry(this, sketch);
  }
};

class LateNodeFactory : public CEBFactory {
public:
  // Registers an entry but makes no objects. Its icon path names a file that does not load, so the
  // shelf falls back to the default picture.
  CEBFactoryObject *CreateObject(uint32_t) override { return nullptr; }
  bool RegisterEntries() override {
    auto *late = new ZnNodeEntry(kLateNode, "ZnLateNode", "Late node", "UI\\No_Such_Icon.ico", nullptr, 0);
    *late << 100 << 102 << 103 << kLateNode;
    return ebRegisterEntry(this, late);
  }
};

// Records the named events that the kernel's event manager announces.
struct EventLog {
  EventLog() {
    // The log's own address is the signal's data, so the destructor disconnects this log alone.
    ZnContext::GetEventMgr()->OnTriggerConnectSignal(
        new CEBSignalM<EventLog, CEBString, uintptr_t>(this, &EventLog::On, reinterpret_cast<uintptr_t>(this)));
  }
  ~EventLog() { ZnContext::GetEventMgr()->OnTriggerDisconnectSignalByData(reinterpret_cast<uintptr_t>(this)); }
  // Only the event name is kept; the other arguments are ignored.
  void On(CEBString name, uintptr_t, uintptr_t) { names.emplace_back(name.GetView()); }
  std::vector<std::string> names;
};

// Counts the kernel's shader-selection announcements.
struct SelectionCount {
  SelectionCount() {
    // Connected with its own address as data, like EventLog, so that only this counter is
    // disconnected later.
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
    // As a function-local static, the plug-ins are loaded and the kit class is registered once per
    // process, even when the suite is set up again. Because of the && chain, the sketch class is
    // registered only if all four plug-ins loaded.
    static const bool loaded = zntest::loadPlugin("Lumen_Basics") && zntest::loadPlugin("Lumen_Images") &&
                               zntest::loadPlugin("ZnKernel_Basics") && zntest::loadPlugin("Zinkraft3_Basics") &&
                               zntest::ensureRegistered(kSketchGeometry, zntest::registerFactory<KitFactory>);
    ASSERT_TRUE(loaded);
  }
  void SetUp() override {
    // Each test starts with a fresh pixmap cache and an empty undo history.
    CUIPixmapCache::Initialize();
    ZnContext::GetHistory()->Clear();
  }
  void TearDown() override {
    // The selection is emptied before anything is released, and the shelves are destroyed before
    // the shaders, images and geometry they show. The history and clipboard are emptied next, and
    // the pixmap cache goes last.
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    m_Shelves.clear();
    m_Shaders.clear();
    m_Images.clear();
    m_Geometry.clear();
    ZnContext::GetHistory()->Clear();
    ZnContext::GetClipboard()->DeleteAll();
    CUIPixmapCache::UnInitialize();
  }

  QListWidget *Shelf(const char *className, const char *name = "Shelf") {
    // Built by the form loader without a parent. A widget that is not a list is deleted and null
    // is returned, so callers assert on the result.
    QWidget *widget = basicstest::formWidget(className, nullptr, name);
    auto *shelf = qobject_cast<QListWidget *>(widget);
    EXPECT_NE(shelf, nullptr) << className;
    if (!shelf) {
      delete widget;
      return nullptr;
    }
    // The fixture owns the shelf. It is shown, and the test waits until it is exposed, so item
    // rectangles, grabs and mouse points are real.
    m_Shelves.emplace_back(shelf);
    shelf->resize(300, 200);
    shelf->show();
    EXPECT_TRUE(zntest::waitExposed(shelf));
    return shelf;
  }
  ZnShader *Shader(const char *name) {
    // The repository's new texture shader is kept in m_Shaders, which TearDown clears.
    m_Shaders.emplace_back(
        dynamic_cast<ZnShader *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kTextureShader, nullptr, 0))));
    m_Shaders.back()->SetName(name);
    return m_Shaders.back().get();
  }
  // Reads a mesh geometry from node text; a category becomes a static interpolator named
  // "Category" in its record. For example, ("Oak", StringCategory("Trees")) yields Name { "Oak" }
  // followed by that record ending in Data { "Trees" }.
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
    // A STRING input and output carrying the text, which is how a category is given as a string.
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
    // The description of the newest undo step, or an empty string when the history is empty.
    return history->GetSize() ? std::string(history->GetAt(history->GetSize() - 1)->GetDescription().GetView()) : "";
  }
  // Right-clicks the point; lists the menu's texts and the disabled ones, and
  // chooses the item of the text (none: the menu is dismissed).
  static QStringList Menu(QListWidget *shelf, QPoint at, const QString &choose, QStringList *disabled = nullptr) {
    QStringList texts;
    bool done = false;
    // A std::function, so it can schedule itself again: it polls every 10 ms until a popup menu is
    // active.
    std::function<void()> answer = [&] {
      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!menu) {
        QTimer::singleShot(10, answer);
        return;
      }
      // Set as soon as a menu is found, so the caller can tell when no menu ever showed.
      done = true;
      QAction *pick = nullptr;
      for (QAction *a : menu->actions()) {
        if (a->isSeparator()) {
          // Separators are listed as "-", which is how the tests write their expected menus.
          texts << "-";
          continue;
        }
        texts << a->text();
        // Disabled items are collected only when the caller asks for them.
        if (!a->isEnabled() && disabled)
          *disabled << a->text();
        if (a->text() == choose)
          pick = a;
      }
      if (pick)
        menu->setActiveAction(pick);
      // Return triggers the chosen item, now active. Escape dismisses the menu with nothing
      // chosen.
      QTest::keyClick(menu, pick ? Qt::Key_Return : Qt::Key_Escape);
    };
    // Queued before the request, because sending the request does not return until the menu has
    // closed; the timer runs inside the menu's own loop.
    QTimer::singleShot(0, answer);
    // The context-menu request of a right click.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, shelf->viewport()->mapToGlobal(at));
    QApplication::sendEvent(shelf->viewport(), &request);
    // Still false here when no menu was shown for the point.
    EXPECT_TRUE(done);
    return texts;
  }
  // The middle of a row's rectangle, in the viewport coordinates that mouse events on the viewport
  // use.
  static QPoint At(QListWidget *shelf, int row) { return shelf->visualItemRect(shelf->item(row)).center(); }

  // A one-colour picture file in the folder.
  static std::string Picture(const zntest::TempDir &dir, const char *name, int width, int height, QRgb colour) {
    // RGB32 holds no alpha, so the file is opaque in one colour; the file type follows the name's
    // suffix.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const std::string path = dir.file(name).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
  }
  // A texture cell shader showing a file image of the picture.
  ZnShader *PictureShader(const char *name, const std::string &path) {
    constexpr uint32_t kCellShader = 2050, kFileImage = 1818;
    // A file image whose Path record holds the picture's path as a key at frame 0.
    m_Images.emplace_back(zntest::ReadInstance<ZnImage>(
        kFileImage, "Name { \"" + std::string(name) + "\" } Record { ZnxStaticInterpolatorSignaler { Name { \"Path\" } "
                    "LogicalId { 1804 } Input { \"PATHNAME\", 1 } Output { \"PATHNAME\", 1 } KeyframeList { "
                    "ZnKeyframe { Input { \"PATHNAME\", 1 } Frame { 0 } Data { \"" + path + "\" } } } } }"));
    ZnImage *image = m_Images.back().get();
    EXPECT_NE(image, nullptr);
    if (!image)
      return nullptr;
    // The update loads the picture before the shader is wired to it.
    image->OnUpdate(0, 0);
    m_Shaders.emplace_back(
        dynamic_cast<ZnShader *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kCellShader, nullptr, 0))));
    ZnShader *made = m_Shaders.back().get();
    made->SetName(name);
    // The shader's record entry 1805 takes the image through the address of the pointer, not
    // through the pointer itself.
    made->GetRecord().Find(1805)->SetDefaultInputDataC(&image);
    made->OnUpdate(0, 0);
    return made;
  }
  // The picture file chosen in the shader's texture sheet, and OK.
  static void ChoosePicture(const char *shader, const std::string &path) {
    constexpr uint32_t kTextureSheet = 0x2000802;
    // The sheet is made from node text that names the shader, as a form would read it.
    const std::string text = "Name { \"\" } Shader { \"" + std::string(shader) + "\" }";
    CEBStringStream stream(text.c_str(), true);
    CEBNodeParser parser(&stream, true, true);
    auto *sheet = dynamic_cast<CUIPropertySheet *>(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kTextureSheet, &parser, 0)));
    ASSERT_NE(sheet, nullptr);
    QWidget *chooser = sheet->GetWidget()->findChild<QWidget *>("FileChooser");
    ASSERT_NE(chooser, nullptr);
    // The chooser's fileName property is set as if a file had been picked, and Apply then commits
    // the sheet.
    chooser->setProperty("fileName", QString::fromStdString(path));
    sheet->Apply(1, 0);
    // Only the sheet's widget is deleted here.
    delete sheet->GetWidget();
  }
  // The shaders and images go, and the pictures the surface manager keeps
  // to the end of the program with them.
  void ReleasePictures(const zntest::TempDir &dir) {
    // Shaders and images are released and the history is cleared before the surfaces are touched.
    // Then only the surfaces whose names start with this test's temporary folder lose a reference.
    m_Shaders.clear();
    m_Images.clear();
    ZnContext::GetHistory()->Clear();
    for (CEBStaticSurfaceData &record : *ZnContext::GetSurfaceMgr()->GetStaticSurfaceArray())
      if (record.m_Surface && std::string(record.m_Name.GetView()).starts_with(dir.dir()))
        record.m_Surface->Release();
  }

  // Shelves and held kernel objects owned by the fixture, cleared by TearDown in its own order.
  std::vector<std::unique_ptr<QListWidget>> m_Shelves;
  std::vector<Held<ZnShader>> m_Shaders;
  std::vector<Held<ZnGeometry>> m_Geometry;
  std::vector<Held<ZnImage>> m_Images;
};

TEST_F(Shelves, ShaderShelfFollowsNewRenamedAndRemovedShaders) {
  QListWidget *shelf = Shelf("ZnxShaderShelf");
  ASSERT_NE(shelf, nullptr);
  Shader("Zebra");
  Shader("Apple");
  // At first, the shelf lists the shaders in the order they were made.
  EXPECT_EQ(Texts(shelf), QStringList({"Zebra", "Apple"}));
  // The thumbnails come on a later pass, and then the shelf is sorted.
  EXPECT_TRUE(zntest::waitFor([&] { return Texts(shelf) == QStringList({"Apple", "Zebra"}); }))
      << Texts(shelf).join(' ').toStdString();

  // F2 on the selected item, then a name that another shader has.
  shelf->activateWindow();
  ASSERT_TRUE(zntest::waitActive(shelf));
  shelf->setFocus();
  shelf->setCurrentItem(shelf->item(1));
  // F2 opens the editor on the current item, row 1, which after the sort is "Zebra".
  QTest::keyClick(shelf, Qt::Key_F2);
  auto *editor = shelf->findChild<QLineEdit *>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "Apple");
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate commits on a later pass.
  EXPECT_TRUE(zntest::waitFor([&] { return m_Shaders[0]->GetName().GetView() != std::string_view("Zebra"); }));
  const std::string unique(m_Shaders[0]->GetName().GetView());
  // A name already taken is made unique: the result is neither the asked-for "Apple" nor the old
  // "Zebra".
  EXPECT_NE(unique, "Apple");
  EXPECT_NE(unique, "Zebra");
  EXPECT_TRUE(Texts(shelf).contains(QString::fromStdString(unique)));

  // A rename from elsewhere shows too.
  m_Shaders[1]->SetName("Pear");
  EXPECT_TRUE(Texts(shelf).contains("Pear"));

  // Releasing the renamed shader takes its item off the shelf.
  m_Shaders.erase(m_Shaders.begin());
  EXPECT_EQ(Texts(shelf), QStringList({"Pear"}));
}

// An edited item text renames as one undo step; a blank one is refused and
// the item shows the old name again.
TEST_F(Shelves, ARenameIsOneUndoStepAndABlankNameIsRefused) {
  QListWidget *shelf = Shelf("ZnxShaderShelf");
  ASSERT_NE(shelf, nullptr);
  ZnShader *shader = Shader("Apple");
  ASSERT_EQ(shelf->count(), 1);
  QListWidgetItem *item = shelf->item(0);
  ZnHistory *history = ZnContext::GetHistory();
  history->Clear();
  const auto name = [&] { return std::string(shader->GetName().GetView()); };

  // The delegate hands the editor's text to the item.
  item->setText("Pear");
  EXPECT_EQ(name(), "Pear");
  // One rename is one step labelled "Rename". Undo and redo bring back both the name and the
  // item's text.
  EXPECT_EQ(history->GetSize(), 1);
  EXPECT_EQ(LastLabel(), "Rename");
  history->Undo();
  EXPECT_EQ(name(), "Apple");
  EXPECT_EQ(item->text(), "Apple");
  history->Redo();
  EXPECT_EQ(name(), "Pear");
  EXPECT_EQ(item->text(), "Pear");

  // Empty and whitespace-only texts are refused: the name stays, the item shows it again, and no
  // step is added.
  for (const char *blank : {"", " ", "\t"}) {
    item->setText(QString::fromLatin1(blank));
    EXPECT_EQ(name(), "Pear") << "[" << blank << "]";
    EXPECT_EQ(item->text(), "Pear") << "[" << blank << "]";
  }
  EXPECT_EQ(history->GetSize(), 1);
}

// A name shows whole below its 64 x 64 thumbnail, inside its item.
TEST_F(Shelves, NamesShowBelowTheirThumbnails) {
  QListWidget *shelf = Shelf("ZnxShaderShelf");
  ASSERT_NE(shelf, nullptr);
  Shader("Named");
  // The zero wait and the event pass let queued thumbnail and layout work run before the grab.
  QTest::qWait(0);
  QCoreApplication::processEvents();
  const QRect cell = shelf->visualItemRect(shelf->item(0));
  const QImage shown = shelf->viewport()->grab().toImage();
  // The thumbnail of a shader without image is transparent: the dark
  // pixels are the name's.
  QRect text;
  // The bounding box of every dark pixel in the viewport.
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (qGray(shown.pixel(x, y)) < 100)
        text |= QRect(x, y, 1, 1);
  ASSERT_FALSE(text.isEmpty());
  // The text starts at least the thumbnail's 64 px below the top of the cell and ends inside the
  // cell.
  EXPECT_GE(text.top(), cell.top() + 64);
  EXPECT_LE(text.bottom(), cell.bottom());
  // At least as tall as a capital letter, so the text is not a clipped sliver.
  EXPECT_GE(text.height(), shelf->fontMetrics().capHeight());
}

TEST_F(Shelves, SelectionIsMirroredBothWaysWithOneAnnouncementAndNoEcho) {
  QListWidget *shelf = Shelf("ZnxShaderShelf");
  ASSERT_NE(shelf, nullptr);
  ZnShader *a = Shader("A");
  ZnShader *b = Shader("B");
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  {
    SelectionCount announced;
    // A plain click selects A, and a Ctrl click adds B.
    QTest::mouseClick(shelf->viewport(), Qt::LeftButton, Qt::NoModifier, At(shelf, 0));
    QTest::mouseClick(shelf->viewport(), Qt::LeftButton, Qt::ControlModifier, At(shelf, 1));
    EXPECT_TRUE(selection->IsSelected(a));
    EXPECT_TRUE(selection->IsSelected(b));
    EXPECT_EQ(announced.count, 2); // one per click
  }
  {
    SelectionCount announced;
    // Changes made while the manager is blocked are announced once at UnBlock. The shelf follows
    // them without announcing the change back, so the count stays at one.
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
  // The full menu, which does not change with the selection; only which items are enabled changes.
  const QStringList all{"Configure ...", "Reload", "-", "Cut", "Copy", "Paste", "Delete", "Delete unused shaders", "-",
                        "Instantiate", "New gradient"};
  struct Row {
    std::vector<ZnShader *> selected;
    QStringList disabled;
  };
  // With nothing selected, the items that act on a shader are off. With one selected, all are on.
  // With two, Configure and Reload stay on, but Cut, Copy, Delete and Instantiate are off.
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
    // Asked at (250, 150) in the 300 x 200 shelf, with no item chosen.
    EXPECT_EQ(Menu(shelf, QPoint(250, 150), QString(), &disabled), all);
    EXPECT_EQ(disabled, row.disabled);
  }

  EventLog events;
  // Two shaders are still selected from the last row. Each chosen item announces its own named
  // event.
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
  // Reads the box's caption and text, checks that it offers a single button, and presses OK.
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
  // The number of deleted shaders appears in brackets, both in the box and in the history step.
  EXPECT_EQ(text, "[1] shader(s) have been deleted");
  EXPECT_EQ(LastLabel(), "[1] shader(s) deleted");
  EXPECT_EQ(shelf->count(), 0);

  // Nothing unused: the box still tells.
  answer.then(zntest::pressButton(QMessageBox::Ok));
  Menu(shelf, QPoint(250, 150), "Delete unused shaders");
  // The answer was used, and no other box appeared.
  EXPECT_EQ(answer.pending(), 0);
  EXPECT_EQ(answer.unexpected(), 0);
}

TEST_F(Shelves, NamedEventsActOnlyWithFocusAndDoubleClicksTrigger) {
  QListWidget *shelf = Shelf("ZnxShaderShelf");
  QListWidget *other = Shelf("ZnxSoundShelf");
  ASSERT_NE(shelf, nullptr);
  ZnShader *a = Shader("A");
  ZnContext::GetSelectionMgr()->Select(a);
  // With focus on the sound shelf, the named copy does nothing, because the shader shelf lacks
  // focus.
  other->activateWindow();
  ASSERT_TRUE(zntest::waitActive(other));
  other->setFocus();
  ZnContext::GetEventMgr()->Trigger("copy", 0);
  EXPECT_EQ(ZnContext::GetClipboard()->GetArray()->GetSize(), 0);
  shelf->activateWindow();
  ASSERT_TRUE(zntest::waitActive(shelf));
  shelf->setFocus();
  ASSERT_TRUE(shelf->hasFocus());
  // With focus on the shader shelf, the selected shader is copied.
  ZnContext::GetEventMgr()->Trigger("copy", 0);
  EXPECT_EQ(ZnContext::GetClipboard()->GetArray()->GetSize(), 1);

  EventLog events;
  // A double-click on an item announces ConfigureShaders, and one on the empty area announces
  // Shader_Open. A double-click on the sketch shelf announces nothing at all.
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
  // A geometry without a category, or with "Common", shows on the Common shelf, and one with
  // "Trees" on the Trees shelf. The lower-case "trees" matches neither shelf.
  Geometry("Plain", "");
  Geometry("Oak", StringCategory("Trees"));
  Geometry("Listed", StringCategory("Common"));
  Geometry("Lower", StringCategory("trees"));
  // A number where the category goes is no category.
  Geometry("Numbered", "Input { \"F64\", 1 } Output { \"F64\", 1 } Data { 5 }");
  EXPECT_EQ(Texts(common), QStringList({"Plain", "Listed", "Numbered"}));
  EXPECT_EQ(Texts(trees), QStringList({"Oak"}));

  // No grid: a long name wraps below its thumbnail, at most 64 wide.
  Geometry("A rather long geometry name", "");
  QTest::qWait(0);
  QCoreApplication::processEvents();
  const QList<QListWidgetItem *> found = common->findItems("A rather long geometry name", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  const QRect cell = common->visualItemRect(found.first());
  // At most the 64 px thumbnail plus a margin wide, and at least two text lines tall below it, so
  // the name wrapped.
  EXPECT_LE(cell.width(), 64 + 8);
  EXPECT_GE(cell.height(), 64 + 2 * common->fontMetrics().height());
}

TEST_F(Shelves, EntryShelfListsTheNamedNodeClassesAndRebuilds) {
  QListWidget *shelf = Shelf("ZnxEntryShelf", "NodeShelf");
  ASSERT_NE(shelf, nullptr);
  // The shelf lists nothing until its entries are set.
  EXPECT_EQ(shelf->count(), 0);
  // A listed class that is no node does not show; a node class whose name is
  // part of a listed one does ("ZnxText" of the texture shader).
  ASSERT_TRUE(shelf->setProperty("entries", "ZnxBlendNode, ZnxColorNode, ZnxTextureShader"));
  EXPECT_EQ(shelf->property("entries").toString(), "ZnxBlendNode, ZnxColorNode, ZnxTextureShader");
  // The popular names of the classes, in the listed order.
  EXPECT_EQ(Texts(shelf), QStringList({"Blend node", "Color node", "Text"}));
  // The class's icon, from the program folder: inside the red sector of the
  // colour node's 32 x 32 icon, shown at twice its size.
  QImage icon((zntest::binDir() / "UI" / "Color_Node.ico").c_str());
  ASSERT_FALSE(icon.isNull());
  // A fully opaque pixel of the 32 x 32 icon.
  const QRgb disc = icon.pixel(10, 12);
  ASSERT_EQ(qAlpha(disc), 255);
  const QVariant shown = shelf->item(1)->data(Qt::DecorationRole);
  ASSERT_EQ(shown.typeId(), QMetaType::QPixmap);
  // At twice the size, icon pixel (10, 12) lands near (21, 25). The tolerance of 2 per channel
  // allows for the scaling.
  const QRgb drawn = shown.value<QPixmap>().toImage().pixel(21, 25);
  EXPECT_EQ(qAlpha(drawn), 255);
  EXPECT_LE(std::abs(qRed(drawn) - qRed(disc)), 2);
  EXPECT_LE(std::abs(qGreen(drawn) - qGreen(disc)), 2);
  EXPECT_LE(std::abs(qBlue(drawn) - qBlue(disc)), 2);

  // Setting the entries again rebuilds the list.
  ASSERT_TRUE(shelf->setProperty("entries", "ZnxColorNode, ZnLateNode"));
  // A class registered later shows; its icon does not load: the default
  // picture. (A repeated run in one process finds it registered already.)
  if (!CEBRepository::GetEntry(kLateNode)) {
    EXPECT_EQ(Texts(shelf), QStringList({"Color node"}));
    // Registering the class afterwards adds it to the shelf without the entries being set again.
    ASSERT_TRUE(zntest::ensureRegistered(kLateNode, zntest::registerFactory<LateNodeFactory>));
  }
  EXPECT_EQ(Texts(shelf), QStringList({"Color node", "Late node"}));
  // The style's file icon at 32 px, which is the picture a class without a loadable icon gets.
  const QImage fallback = QApplication::style()->standardIcon(QStyle::SP_FileIcon).pixmap(32).toImage();
  EXPECT_EQ(shelf->item(1)->icon().pixmap(32).toImage(), fallback);
}

// Every kernel node class of the program's node shelf shows an icon of its
// own, not the default picture.
TEST_F(Shelves, EntryShelfShowsEachKernelNodeClassWithItsIcon) {
  QListWidget *shelf = Shelf("ZnxEntryShelf", "NodeShelf");
  ASSERT_NE(shelf, nullptr);
  ASSERT_TRUE(shelf->setProperty(
      "entries", "ZnxTransformNode ZnxColorNode ZnxBlendNode ZnxMaskNode ZnxShaderNode ZnxSoundNode"));
  ASSERT_EQ(shelf->count(), 6);
  const QImage fallback = QApplication::style()->standardIcon(QStyle::SP_FileIcon).pixmap(32).toImage();
  for (int i = 0; i < shelf->count(); ++i)
    EXPECT_NE(shelf->item(i)->icon().pixmap(32).toImage(), fallback) << shelf->item(i)->text().toStdString();
}

// A double-click makes a node of the entry's class, named after it, under
// the selected node, as one undo step.
TEST_F(Shelves, EntryShelfDoubleClickMakesANodeUnderTheSelectedOne) {
  QListWidget *shelf = Shelf("ZnxEntryShelf", "NodeShelf");
  ASSERT_NE(shelf, nullptr);
  ASSERT_TRUE(shelf->setProperty("entries", "ZnxColorNode"));
  ASSERT_EQ(shelf->count(), 1);
  // A sound node serves as the selected parent. The history is cleared so that the new node's step
  // is the last one.
  Held<ZnNode> parent(
      static_cast<ZnNode *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kSoundNode, nullptr, 0))));
  ASSERT_NE(parent, nullptr);
  parent->SetName("Parent");
  ZnContext::GetSelectionMgr()->ReplaceObjects(parent.get());
  ZnContext::GetHistory()->Clear();
  QTest::mouseDClick(shelf->viewport(), Qt::LeftButton, Qt::NoModifier, At(shelf, 0));
  CEBPtrArray<ZnNode> children;
  parent->GetChildren(&children);
  ASSERT_EQ(children.GetSize(), 1);
  // The child is named after the class's popular name.
  EXPECT_EQ(children.GetFirst()->GetName().GetView(), "Color node");
  EXPECT_EQ(LastLabel(), "Create node");
  // Undo takes the child away again.
  ZnContext::GetHistory()->Undo();
  CEBPtrArray<ZnNode> after;
  parent->GetChildren(&after);
  EXPECT_EQ(after.GetSize(), 0);
  // The selection is emptied before the parent is released at the end of the scope.
  ZnContext::GetSelectionMgr()->UnSelectObjects();
}

// Records the texts that a widget draws, as its painter hands them on.
class TextRecorder : public QPaintDevice {
public:
  explicit TextRecorder(QSize size) : m_Size(size) {}
  QPaintEngine *paintEngine() const override { return &m_Engine; }
  const QStringList &texts() const { return m_Engine.texts; }

protected:
  // Metrics of a 96 dpi screen. A size in millimetres is the pixel count times 25.4 / 96, so 500
  // px gives 132 mm after integer division.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
    case PdmWidth:
      return m_Size.width();
    case PdmHeight:
      return m_Size.height();
    case PdmDepth:
      return 32;
    case PdmNumColors:
      return INT_MAX;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return int(devicePixelRatioFScale());
    case PdmWidthMM:
      return m_Size.width() * 254 / 960;
    case PdmHeightMM:
      return m_Size.height() * 254 / 960;
    default:
      return 96;
    }
  }

private:
  // Begins and ends at once and draws nothing; only text items reach the list.
  struct Engine : QPaintEngine {
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
    Type type() const override { return User; }
    QStringList texts;
  };
  QSize m_Size;
  // Mutable, because paintEngine is const yet must hand out an engine that records.
  mutable Engine m_Engine;
};

// Every class's name is drawn whole below its icon, however long its words.
TEST_F(Shelves, EntryShelfDrawsEveryNameWhole) {
  QListWidget *shelf = Shelf("ZnxEntryShelf", "NodeShelf");
  ASSERT_NE(shelf, nullptr);
  ASSERT_TRUE(shelf->setProperty("entries", "ZnxTransformNode ZnxColorNode ZnxPerspectiveCamera "
                                            "ZnxOrthographicCamera ZnxRenderCamera"));
  ASSERT_EQ(shelf->count(), 5);
  shelf->resize(500, 400);
  QCoreApplication::processEvents();
  // The viewport is rendered into the recorder, which collects the texts the shelf draws.
  TextRecorder drawn(shelf->viewport()->size());
  shelf->viewport()->render(&drawn);
  // All drawn texts cut into words, so a name wrapped over several lines still yields each of its
  // words.
  const QStringList words = drawn.texts().join(' ').split(' ', Qt::SkipEmptyParts);
  // A word missing from the drawn ones was elided or cut while drawing.
  for (const QString &name : Texts(shelf))
    for (const QString &word : name.split(' '))
      EXPECT_TRUE(words.contains(word)) << word.toStdString() << " of \"" << name.toStdString()
                                        << "\" is cut: " << drawn.texts().join('|').toStdString();
}

TEST_F(Shelves, GroupShelfBoxAddsOnePagePerCategory) {
  std::unique_ptr<QWidget> made(basicstest::formWidget("ZnxGroupShelfBox", nullptr, "GroupShelfBox"));
  auto *box = qobject_cast<QToolBox *>(made.get());
  ASSERT_NE(box, nullptr);
  (new QWidget(box))->setObjectName("Taken");
  Geometry("One", "");
  Geometry("Two", "");
  // Two geometries without a category share the first page, "Common".
  ASSERT_EQ(box->count(), 1);
  EXPECT_EQ(box->itemText(0), "Common");
  Geometry("Oak", StringCategory("Trees"));
  // A new category adds one page, which holds a list of its geometries.
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(1), "Trees");
  auto *trees = qobject_cast<QListWidget *>(box->widget(1));
  ASSERT_NE(trees, nullptr);
  EXPECT_EQ(Texts(trees), QStringList({"Oak"}));
  EXPECT_EQ(Texts(qobject_cast<QListWidget *>(box->widget(0))), QStringList({"One", "Two"}));
  // Another descendant's name, and a number for a category.
  Geometry("Hidden", StringCategory("Taken"));
  Geometry("Numbered", "Input { \"F64\", 1 } Output { \"F64\", 1 } Data { 5 }");
  // Neither a category named after an existing descendant nor a number as category adds a page.
  EXPECT_EQ(box->count(), 2);
}

// The geometry, sketch and sound shelves: their menus by the number
// selected, and what "Configure ..." announces.
TEST_F(Shelves, FamilyMenusByTheNumberSelected) {
  struct Family {
    const char *shelf, *name;
    uint32_t classId;
    QStringList menu;
    const char *configure;
  };
  // The geometry menu has no Instantiate item and no second separator; the sketch and sound menus
  // have both.
  const Family families[] = {
      {"ZnxGeometryShelf", "Common", kMeshGeometry,
       {"Configure ...", "-", "Cut", "Copy", "Paste", "Delete", "Delete unused Geometrys"}, "ConfigureGeometrys"},
      {"ZnxSketchShelf", "SketchShelf", kSketchGeometry,
       {"Configure ...", "-", "Cut", "Copy", "Paste", "Delete", "Delete unused shaders", "-", "Instantiate"},
       "ConfigureGeometries"},
      {"ZnxSoundShelf", "SoundShelf", kFileSound,
       {"Configure ...", "-", "Cut", "Copy", "Paste", "Delete", "Delete unused sounds", "-", "Instantiate"},
       "ConfigureSounds"},
  };
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  for (const Family &family : families) {
    SCOPED_TRACE(family.shelf);
    QListWidget *shelf = Shelf(family.shelf, family.name);
    ASSERT_NE(shelf, nullptr);
    // Two instances of the family's class, so the shelf shows two items.
    Held<CEBFactoryObject> a(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(family.classId, nullptr, 0)));
    Held<CEBFactoryObject> b(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(family.classId, nullptr, 0)));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(shelf->count(), 2);
    const std::vector<CEBFactoryObject *> selections[] = {{}, {a.get()}, {a.get(), b.get()}};
    for (const auto &selected : selections) {
      const int n = static_cast<int>(selected.size());
      SCOPED_TRACE(n);
      selection->UnSelectObjects();
      for (CEBFactoryObject *object : selected)
        selection->Select(object);
      QStringList disabled, expected;
      EXPECT_EQ(Menu(shelf, QPoint(250, 150), QString(), &disabled), family.menu);
      // Configure is off with nothing selected, and Cut, Copy, Delete and Instantiate are off
      // unless exactly one object is selected. For two selected on the geometry shelf, that means
      // Cut, Copy and Delete.
      for (const QString &text : family.menu)
        if ((text == "Configure ..." && n < 1) ||
            (n != 1 && QStringList({"Cut", "Copy", "Delete", "Instantiate"}).contains(text)))
          expected << text;
      EXPECT_EQ(disabled, expected);
    }
    EventLog events;
    Menu(shelf, QPoint(250, 150), "Configure ...");
    EXPECT_EQ(events.names, std::vector<std::string>({family.configure}));
    selection->UnSelectObjects();
    // The shelf goes before its two objects are released at the end of the pass.
    m_Shelves.clear();
  }
}

// Each clean-up deletes what nothing uses and tells the count; the sketch
// shelf's item does nothing.
TEST_F(Shelves, FamilyCleanUps) {
  struct Family {
    const char *shelf, *name;
    uint32_t classId;
    const char *item, *caption, *text, *label;
  };
  const Family families[] = {
      {"ZnxGeometryShelf", "Common", kMeshGeometry, "Delete unused Geometrys", "Remove unused Geometrys",
       "[1] Geometry(s) have been deleted", "[1] Geometry(s) deleted"},
      {"ZnxSoundShelf", "SoundShelf", kFileSound, "Delete unused sounds", "Remove unused sounds",
       "[1] sound(s) have been deleted", "[1] sound(s) deleted"},
      {"ZnxSketchShelf", "SketchShelf", kSketchGeometry, "Delete unused shaders", nullptr, nullptr, nullptr},
  };
  // What other tests of this run left unused would be counted too.
  CUIContext::CleanupGeometry();
  CUIContext::CleanupSound();
  for (const Family &family : families) {
    SCOPED_TRACE(family.shelf);
    ZnContext::GetHistory()->Clear();
    QListWidget *shelf = Shelf(family.shelf, family.name);
    ASSERT_NE(shelf, nullptr);
    // Its creator's reference left to the scene.
    ASSERT_NE(CEBRepository::CreateInstance(family.classId, nullptr, 0), nullptr);
    ASSERT_EQ(shelf->count(), 1);
    QString caption, text;
    zntest::ModalAnswer answer;
    // Only the geometry and sound shelves show a box. For the sketch shelf no box is awaited, so
    // any box would count as unexpected.
    if (family.caption)
      answer.then([&](QWidget *box) {
        auto *message = qobject_cast<QMessageBox *>(box);
        ASSERT_NE(message, nullptr);
        caption = message->windowTitle();
        text = message->text();
        EXPECT_EQ(message->buttons().size(), 1);
        message->button(QMessageBox::Ok)->click();
      });
    Menu(shelf, QPoint(250, 150), family.item);
    EXPECT_EQ(answer.pending(), 0);
    EXPECT_EQ(answer.unexpected(), 0);
    if (family.caption) {
      EXPECT_EQ(caption, family.caption);
      EXPECT_EQ(text, family.text);
      EXPECT_EQ(LastLabel(), family.label);
      EXPECT_EQ(shelf->count(), 0);
    } else {
      // The sketch shelf's item records no step and deletes nothing.
      EXPECT_EQ(ZnContext::GetHistory()->GetSize(), 0);
      ASSERT_EQ(shelf->count(), 1);
      // Left to the scene's end otherwise.
      ZnContext::GetHistory()->Clear();
    }
    m_Shelves.clear();
  }
}

// Deleting the selected sound: a used one stays and the box tells why; an
// unused one goes as one step.
TEST_F(Shelves, SoundDeleteRefusesASoundInUse) {
  QListWidget *shelf = Shelf("ZnxSoundShelf", "SoundShelf");
  ASSERT_NE(shelf, nullptr);
  // Both sounds are created without a holder; only the node is held.
  auto *used = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kFileSound, nullptr, 0));
  auto *unused = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kFileSound, nullptr, 0));
  Held<ZnNode> node(dynamic_cast<ZnNode *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kSoundNode, nullptr, 0))));
  ASSERT_NE(node, nullptr);
  ASSERT_NE(unused, nullptr);
  // A key of the node's sound channel uses the sound.
  node->GetRecord().Find(1813)->AddC(static_cast<void *>(&used), 0.0f);
  shelf->activateWindow();
  ASSERT_TRUE(zntest::waitActive(shelf));
  shelf->setFocus();
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();

  QString caption, text;
  zntest::ModalAnswer answer;
  answer.then([&](QWidget *box) {
    auto *message = qobject_cast<QMessageBox *>(box);
    ASSERT_NE(message, nullptr);
    caption = message->windowTitle();
    text = message->text();
    message->button(QMessageBox::Ok)->click();
  });
  selection->Select(used);
  // Deleting the used sound is refused with a box that says why, and both items stay.
  Menu(shelf, QPoint(250, 150), "Delete");
  EXPECT_EQ(answer.pending(), 0);
  EXPECT_EQ(caption, "Delete sound");
  EXPECT_EQ(text, "Can't delete sound because it is still in use");
  EXPECT_EQ(shelf->count(), 2);

  selection->UnSelectObjects();
  selection->Select(unused);
  // Without a window manager the closed box may leave no window active.
  shelf->activateWindow();
  ASSERT_TRUE(zntest::waitActive(shelf));
  shelf->setFocus();
  Menu(shelf, QPoint(250, 150), "Delete");
  EXPECT_EQ(answer.unexpected(), 0);
  // Only the used sound is left, and the deletion is the newest step.
  EXPECT_EQ(Texts(shelf), QStringList({QString::fromLatin1(used->GetName().GetView())}));
  EXPECT_EQ(LastLabel(), "Delete sound");
  // The node is released before the history is cleared.
  node.reset();
  ZnContext::GetHistory()->Clear();
}

TEST_F(Shelves, NewGradientShowsInEveryShaderShelf) {
  QListWidget *first = Shelf("ZnxShaderShelf", "ShaderShelf");
  QListWidget *second = Shelf("ZnxShaderShelf", "OtherShaderShelf");
  ASSERT_NE(second, nullptr);
  // One action adds a shader that every shader shelf shows.
  Menu(first, QPoint(250, 150), "New gradient");
  EXPECT_EQ(Texts(first), QStringList({"Gradient"}));
  EXPECT_EQ(Texts(second), QStringList({"Gradient"}));
  CEBFactoryObject *made = ZnShader::GetArray()->GetSize() ? ZnShader::GetArray()->GetFirst() : nullptr;
  ASSERT_NE(made, nullptr);
  // The new shader is the first in the shader array, and its class id is 2054.
  EXPECT_EQ(made->GetEntry()->GetClassId(), 2054u);
  made->Release();
}

// Counts the paint events of a widget.
struct PaintCount : QObject {
  // Counts paint events and passes every event on.
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      ++count;
    return false;
  }
  int count = 0;
};

// A texture cell shader's picture chosen in its sheet: the shelf shows the
// picture that the shader has, after undo and redo too.
TEST_F(Shelves, ShaderThumbnailFollowsUndoAndRedoOfItsPicture) {
  zntest::TempDir dir;
  // Small one-colour pictures in a temporary folder.
  const std::string red = Picture(dir, "red.png", 8, 8, qRgb(255, 0, 0));
  const std::string blue = Picture(dir, "blue.png", 8, 8, qRgb(0, 0, 255));
  QListWidget *shelf = Shelf("ZnxShaderShelf");
  ASSERT_NE(shelf, nullptr);
  ASSERT_NE(PictureShader("Paint", red), nullptr);

  // The picture's colour at the middle of the shown thumbnail.
  const auto shown = [&] {
    const QPixmap thumbnail = shelf->count() ? shelf->item(0)->data(Qt::DecorationRole).value<QPixmap>() : QPixmap();
    const QRgb middle =
        thumbnail.isNull() ? 0 : thumbnail.toImage().pixel(thumbnail.width() / 2, thumbnail.height() / 2);
    if (qRed(middle) > 200 && qBlue(middle) < 50)
      return "red";
    return qBlue(middle) > 200 && qRed(middle) < 50 ? "blue" : "none";
  };
  // The first thumbnail comes on a later pass, hence the wait.
  ASSERT_TRUE(zntest::waitFor([&] { return shown() == std::string("red"); }));

  ChoosePicture("Paint", blue);
  // After the sheet's Apply, the thumbnail is blue at once.
  EXPECT_STREQ(shown(), "blue");

  // Each step paints the shelf again, with the picture of that step.
  PaintCount paints;
  shelf->viewport()->installEventFilter(&paints);
  ZnHistory *history = ZnContext::GetHistory();
  const std::pair<void (ZnHistory::*)(), const char *> steps[] = {{&ZnHistory::Undo, "red"},
                                                                   {&ZnHistory::Redo, "blue"}};
  for (const auto &[step, colour] : steps) {
    SCOPED_TRACE(colour);
    // Pending paints are handled before the count is reset, so only paints after the step are
    // counted.
    QCoreApplication::processEvents();
    paints.count = 0;
    (history->*step)();
    // The thumbnail changes with the step itself, and a repaint follows.
    EXPECT_STREQ(shown(), colour);
    EXPECT_TRUE(zntest::waitFor([&] { return paints.count > 0; }));
  }

  // Releases the shaders, images and surfaces of this folder.
  ReleasePictures(dir);
}

// A texture cell shader's picture changed in its sheet shows in its own
// proportions on the shelf, just as in a shader made from that file.
TEST_F(Shelves, ShaderThumbnailKeepsTheProportionsOfAChangedPicture) {
  zntest::TempDir dir;
  const std::string first = Picture(dir, "first.png", 20, 20, qRgb(255, 0, 0));
  // 40 x 10 is four to one.
  const std::string second = Picture(dir, "second.png", 40, 10, qRgb(0, 0, 255));
  QListWidget *shelf = Shelf("ZnxShaderShelf");
  ASSERT_NE(shelf, nullptr);
  ASSERT_NE(PictureShader("Changed", first), nullptr);
  ASSERT_NE(PictureShader("Made", second), nullptr);
  const auto shown = [&](const char *name) {
    const QList<QListWidgetItem *> items = shelf->findItems(QString::fromLatin1(name), Qt::MatchExactly);
    return items.size() == 1 ? items.first()->data(Qt::DecorationRole).value<QPixmap>().toImage() : QImage();
  };
  ASSERT_TRUE(zntest::waitFor([&] { return !shown("Changed").isNull() && !shown("Made").isNull(); }));

  ChoosePicture("Changed", second);

  // Four to one in a square: a band across the middle, nothing above it.
  const QImage changed = shown("Changed");
  ASSERT_FALSE(changed.isNull());
  const QRgb middle = changed.pixel(changed.width() / 2, changed.height() / 2);
  EXPECT_GT(qBlue(middle), 200);
  EXPECT_LT(qRed(middle), 50);
  // For a side of 64, a four-to-one picture fills a band 16 px high, rows 24 to 39, so row 2 stays
  // transparent.
  EXPECT_EQ(qAlpha(changed.pixel(changed.width() / 2, 2)), 0) << "the picture fills the square";
  // The changed shader's thumbnail equals that of a shader made from the same file.
  EXPECT_EQ(changed, shown("Made"));

  // Back to the square first picture, which fills the square, and forth
  // again.
  ZnHistory *history = ZnContext::GetHistory();
  history->Undo();
  const QImage back = shown("Changed");
  ASSERT_FALSE(back.isNull());
  // Undo brings back the square picture, which fills row 2 with opaque red.
  EXPECT_EQ(qAlpha(back.pixel(back.width() / 2, 2)), 255);
  EXPECT_GT(qRed(back.pixel(back.width() / 2, 2)), 200);
  history->Redo();
  // Redo gives the band again.
  EXPECT_EQ(shown("Changed"), shown("Made"));

  ReleasePictures(dir);
}

} // namespace
