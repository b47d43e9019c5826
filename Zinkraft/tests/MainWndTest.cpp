// The main window controller on the real form, with the UI kernel, the
// kernel and its standard plug-in: commands become named events, the shelf
// tabs show icons, the recent files follow their keys, the layout is stored
// and restored, and the configure command describes its dialog.

#include "CFileHandler.h"
#include "CMainWnd.h"
#include "CSplashWnd.h"
#include "ZinkraftMain.h"
#include "internal/CDialogText.h"

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/ModalAnswer.h"
#include "kit/PluginKit.h"
#include "kit/ProgramScreen.h"
#include "kit/QtApp.h"
#include "kit/TempDir.h"
#include "kit/WindowManager.h"
#include "kit/WindowWait.h"

#include "CEBData.h"
#include "CEBFactory.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "CEBStringStream.h"
#include "CUIDragObject.h"
#include "TrellisStart.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnShader.h"
#include "ZnPlayMgr.h"
#include "ZnSelectionMgr.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Same node class as on the curve page; the configure test expects its own sheet for it.
constexpr uint32_t kTransformNode = 1795;
// The bit 0x2000000 over the node's class id is the repository id that TestTransformSheet is
// registered under. With it, a node of class 1795 gets that sheet in ConfigureNodes, while a node
// of class 1800 gets ZnxRecordSheet.
constexpr uint32_t kOwnSheetOfTransformNode = 0x2000000 | kTransformNode;

// What the stand-in property dialog read from its description.
struct DialogRecord {
  // A sheet's pair holds the sheet's class name and the string of its second key, or an empty
  // string when the sheet has only Name.
  std::string name, caption;
  uint32_t flags = 0;
  std::vector<std::pair<std::string, std::string>> sheets; // class, edited object's name
};
// Filled by RecordingDialog::OnRead. Tests clear it before triggering and expect exactly one
// record per dialog.
std::vector<DialogRecord> g_Dialogs;

// Stands in for the property dialog (class 216): reads the description
// as the real one does and records it; it shows nothing and is released.
class RecordingDialog : public CEBFactoryObject {
public:
  // Must match the id that TestFactory registers and creates, so the repository builds this class
  // for 216.
  uint32_t GetClassId() override { return 216; }
  // Reads the description in a fixed order: Name, Caption, Flags, then the UIComponents node with
  // one child node per sheet. Any read that fails returns before push_back, so only complete
  // descriptions are recorded. Returns false after recording too.
  bool OnRead(CEBNodeParser &parser, uint32_t) override {
    DialogRecord record;
    CEBString text, header;
    if (!parser.ReadString("Name", text))
      return false;
    record.name = text.GetView();
    if (!parser.ReadString("Caption", text) || !parser.ReadU32("Flags", record.flags))
      return false;
    record.caption = text.GetView();
    if (!parser.ReadNodeHeader(header, "UIComponents") || !parser.EnterNode())
      return false;
    // Stops at the first item in UIComponents that is not a node, which is normally the node's
    // end.
    while (parser.GetType() == CEBNodeParser::TypeNode) {
      CEBString sheet, key, object;
      if (!parser.ReadNodeHeader(sheet) || !parser.EnterNode() || !parser.ReadString("Name", text))
        return false;
      // A second node after Name is the edited object's key. Its header is peeked to learn the
      // key's name, for example Node, then its string is read under that name. The preference
      // sheet has no such key, so its pair is ("TestPreferenceSheet", "").
      if (parser.GetType() == CEBNodeParser::TypeNode && (!parser.PeekNodeHeader(key) || !parser.ReadString(key, object)))
        return false;
      if (!parser.LeaveNode())
        return false;
      record.sheets.emplace_back(std::string(sheet.GetView()), std::string(object.GetView()));
    }
    // Leaves UIComponents; the result is not checked, because the record is already complete.
    parser.LeaveNode();
    g_Dialogs.push_back(record);
    return false;
  }
};

class TestFactory : public CEBFactory {
public:
  // Builds nothing but class 216 and returns nullptr for every other id.
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    if (classId != 216)
      return nullptr;
    auto *dialog = new RecordingDialog;
    // The object goes back with one reference already taken for the caller.
    dialog->AddRef();
    return dialog;
  }
  // The add lambda builds an entry from the id, the name used twice, an empty string and optional
  // defaults, then streams in the ancestor chain. Each add runs before the && with ok, so every
  // entry is registered even after an earlier one fails, and ok reports whether all succeeded.
  bool RegisterEntries() override {
    const auto add = [this](uint32_t id, const char *name, std::vector<uint32_t> chain, CEBStream *defaults) {
      auto *entry = new CEBRepositoryEntry(id, name, name, "", defaults);
      for (uint32_t ancestor : chain)
        *entry << ancestor;
      return ebRegisterEntry(this, entry);
    };
    // Static because the entry is handed its address and the stream must outlive this call. Its
    // text is what the Preferences description shows as the sheet's body.
    static CEBStringStream preferenceDefaults("Name { \"\" } ");
    bool ok = add(216, "ZnxPropertyDialog", {100, 100, 216}, nullptr);
    ok = add(218, "ZnxRecordSheet", {100, 100, 102, 218}, nullptr) && ok;
    ok = add(kOwnSheetOfTransformNode, "TestTransformSheet", {100, 100, 102, kOwnSheetOfTransformNode}, nullptr) && ok;
    // Only this entry has 2208 in its chain and defaults; the preferences tests expect it alone in
    // the Preferences description.
    ok = add(0x7f0001, "TestPreferenceSheet", {100, 100, 102, 2208, 0x7f0001}, &preferenceDefaults) && ok;
    return ok;
  }
};

// A fake outside program that writes its arguments, one a line, to a file.
fs::path fakeProgram(const zntest::TempDir &dir, const std::string &name, const fs::path &record) {
  // The script writes into record.part and then renames it to record. The record file therefore
  // appears only when it is whole, and waitForFile cannot read a half-written list.
  const fs::path path = dir.write(name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                            record.string() + ".part\"\nmv \"" + record.string() + ".part\" \"" +
                                            record.string() + "\"\n");
  // Execute permission, so PATH lookups and direct starts can run the script.
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// The outside program starts late on a busy machine.
std::string waitForFile(const fs::path &path) {
  // The wait's result is ignored: a file that never appears is read as empty, and the caller's
  // comparison fails instead.
  zntest::waitFor([&] { return fs::exists(path); });
  return zntest::readFile(path);
}

// Runs once per test process, before any fixture. It puts the recording xdg-open first on PATH,
// starts Qt and the kernel, registers the program's defaults and the test factory, and loads the
// kernel's standard plug-in, in that order.
class Environment : public ::testing::Environment {
public:
  void SetUp() override {
    // The help document is opened through xdg-open found on the PATH; ours
    // records its argument.
    setenv("PATH", (m_Tools.path().string() + ":" + std::getenv("PATH")).c_str(), 1);
    fakeProgram(m_Tools, "xdg-open", m_Tools.file("xdg-open.args"));
    zntest::qtApp();
    trellisInitialize(nullptr, nullptr);
    ZinkraftRegisterDefaults();
    CEBFactory *factory = nullptr;
    ASSERT_TRUE(ebCreateFactory<TestFactory>(&factory));
    factory->RegisterEntries();
    // Only the test's own reference is dropped here, after registration.
    factory->Release();
    ASSERT_TRUE(zntest::loadPlugin("ZnKernel_Basics"));
  }
  // The kernel is shut down once, after the last test.
  void TearDown() override { trellisUnInitialize(); }

  // Static so the folder and its recorded arguments last for the whole process; the Help test
  // reads its record through this member.
  static inline zntest::TempDir m_Tools;
};

// Registered during static initialisation, so gtest runs it before any test. gtest takes ownership
// of the object.
[[maybe_unused]] ::testing::Environment *const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment);

// Events triggered while it lives, in order.
class EventRecorder {
public:
  // The signal carries this recorder's address as its data, which lets the destructor remove
  // exactly its own signal and no other recorder's.
  EventRecorder() {
    ZnContext::GetEventMgr()->OnTriggerConnectSignal(new Signal(this));
  }
  ~EventRecorder() { ZnContext::GetEventMgr()->OnTriggerDisconnectSignalByData(reinterpret_cast<uintptr_t>(this)); }
  // Each event's name and data, in the order the event manager delivered them to this recorder.
  std::vector<std::pair<std::string, uintptr_t>> events;

private:
  struct Signal : ZnEventSignal {
    explicit Signal(EventRecorder *owner) : ZnEventSignal(reinterpret_cast<uintptr_t>(owner)), m_pOwner(owner) {}
    void Emit(CEBString name, uintptr_t data) override { m_pOwner->events.emplace_back(name.GetView(), data); }
    EventRecorder *m_pOwner;
  };
};

class MainWnd : public ::testing::Test {
protected:
  void SetUp() override {
    // The commands' events reach the window's listener only; the file
    // handler's answers are tested on their own.
    CFileHandler::Get().Disconnect();
    // Dropping the stored layout makes each test start from the form's own layout, which the
    // fresh-run layout test relies on.
    CEBRegistry::Clear("MainWindowSettings", 3);
    ASSERT_TRUE(wnd.Init()) << log.all();
    // Connected right after Init, so the window's listener comes before any recorder a test
    // creates later; CutIsCopyThenDeleteWithTheSameData relies on that order.
    wnd.ConnectEventListener();
    main = wnd.GetMainWidget();
  }
  void TearDown() override { CFileHandler::Get().Connect(); }
  template <class T> T *child(const char *name) { return main->findChild<T *>(QString::fromLatin1(name)); }

  zntest::LogCapture log;
  CMainWnd wnd;
  QMainWindow *main = nullptr;
};

} // namespace

TEST_F(MainWnd, TheFormHoldsEveryWidgetThatTheProgramAndTheViewsLookFor) {
  EXPECT_EQ(main->objectName(), "Main");
  for (const char *name :
       {"Resources", "Transformations", "Animation", "toolBar", "fileMenu", "MainHSplitter", "MainVSplitter",
        "ZnxDockSceneView1", "ResourceShelf", "ClipboardShelf", "ModelSheet", "ColorShelf", "SceneTree", "NodeShelf",
        "CameraShelf", "GroupShelfBox", "Common", "ShaderShelf", "SketchShelf", "SoundShelf", "SortView", "TrackView",
        "scrollBar1", "scrollBar3", "SplineView", "Property", "Channel", "NameLabel", "StatusLabel", "ZnxVZoomBar1",
        "ZnxHZoomBar2", "PlayControl"})
    EXPECT_NE(child<QObject>(name), nullptr) << name;
  EXPECT_FALSE(log.contains("Could not find widget")) << log.all();
  // The horizontal splitter has three panes and the vertical one two; the layout tests index these
  // panes.
  EXPECT_EQ(child<QSplitter>("MainHSplitter")->count(), 3);
  EXPECT_EQ(child<QSplitter>("MainVSplitter")->count(), 2);
  EXPECT_EQ(child<QObject>("ResourceShelf")->property("resourcetype").toString(), "High Level Resources");
  EXPECT_EQ(child<QObject>("ClipboardShelf")->property("resourcetype").toString(), "Clipboard");
  // The views find their siblings through their parent.
  for (const char *name : {"scrollBar1", "scrollBar3"})
    EXPECT_EQ(child<QWidget>(name)->parent(), child<QWidget>("TrackView")->parent()) << name;
  for (const char *name : {"Property", "Channel", "NameLabel", "StatusLabel", "ZnxVZoomBar1", "ZnxHZoomBar2"})
    EXPECT_EQ(child<QWidget>(name)->parent(), child<QWidget>("SplineView")->parent()) << name;
}

TEST_F(MainWnd, ShelfTabsShowIconsWithTheLabelAsToolTip) {
  int tabs = 0;
  for (const char *name : {"Resources", "Transformations", "Animation"}) {
    auto *widget = child<QTabWidget>(name);
    ASSERT_NE(widget, nullptr) << name;
    // Each tab must have an empty text, a tool tip and an icon; the tool tip names the tab in the
    // failure message because the text is empty.
    for (int i = 0; i < widget->count(); ++i, ++tabs) {
      EXPECT_TRUE(widget->tabText(i).isEmpty()) << name << i;
      EXPECT_FALSE(widget->tabToolTip(i).isEmpty()) << name << i;
      EXPECT_FALSE(widget->tabIcon(i).isNull()) << widget->tabToolTip(i).toStdString();
    }
  }
  EXPECT_GT(tabs, 3);
  // The sixth tab of Transformations, index 5, is the sound shelf.
  EXPECT_EQ(child<QTabWidget>("Transformations")->tabToolTip(5), "Sounds");
}

TEST_F(MainWnd, EachCommandSlotTriggersItsEventWithDataZero) {
  // Each window slot with the event it must trigger, always with data 0.
  const std::vector<std::pair<const char *, const char *>> table = {
      {"editCopy", "Copy"},           {"editCut", "Cut"},
      {"editDelete", "Delete"},       {"editPaste", "Paste"},
      {"editRedo", "Redo"},           {"editUndo", "Undo"},
      {"fileClose", "Scene_Close"},   {"fileNew", "Scene_New"},
      {"fileOpen", "Scene_Open"},     {"fileOpenResource", "Resource_Open"},
      {"fileOpenShader", "Shader_Open"}, {"fileOpenSound", "Sound_Open"},
      {"fileSave", "Scene_Save"},     {"fileSaveAs", "Scene_SaveAs"},
      {"fileImportPalette", "ImportPalette"}, {"fileExportPalette", "ExportPalette"},
      {"play", "Play"},               {"stop", "Stop"},
      {"prevFrame", "PrevFrame"},     {"nextFrame", "NextFrame"},
      {"filePreferences", "Preferences"}, {"helpAbout", "About"},
      {"fileRender", "Render"}};
  for (const auto &[slot, event] : table) {
    // Commands that ask for a file are cancelled.
    zntest::ModalAnswer dialogs;
    // A fresh recorder per slot means each slot's events are checked on their own.
    EventRecorder recorder;
    // invokeMethod by name returns false when no such slot exists, so a renamed slot fails here
    // rather than passing silently.
    ASSERT_TRUE(QMetaObject::invokeMethod(&wnd, slot)) << slot;
    // The main window's own listener may trigger further events first.
    EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(), std::make_pair(std::string(event), uintptr_t{0})),
              recorder.events.end())
        << slot;
  }
  // The play slot has started playback; stopping it keeps the player stopped for later tests.
  ZnContext::GetPlayMgr()->Stop();
}

TEST_F(MainWnd, TheFormsActionsReachTheSlots) {
  EventRecorder recorder;
  auto *action = child<QAction>("fileNewAction");
  ASSERT_NE(action, nullptr);
  action->trigger();
  ASSERT_FALSE(recorder.events.empty());
  EXPECT_EQ(recorder.events.front().first, "Scene_New");
}

TEST_F(MainWnd, CutIsCopyThenDeleteWithTheSameData) {
  EventRecorder recorder;
  // The data 7 given with cut is handed unchanged to the Copy and Delete that the window triggers
  // in answer.
  ZnContext::GetEventMgr()->Trigger("cut", 7);
  // The main window listens before the recorder: the events it triggers
  // reach the recorder first.
  const std::vector<std::pair<std::string, uintptr_t>> expected = {{"Copy", 7}, {"Delete", 7}, {"cut", 7}};
  EXPECT_EQ(recorder.events, expected);
}

TEST_F(MainWnd, PlayWhilePlayingPauses) {
  ZnPlayMgr *player = ZnContext::GetPlayMgr();
  // Starting from stopped makes the toggle's sequence known: play, pause, play again, then stop.
  player->Stop();
  wnd.play();
  EXPECT_TRUE(player->IsPlaying());
  wnd.play();
  EXPECT_TRUE(player->IsPaused());
  wnd.play();
  EXPECT_TRUE(player->IsPlaying());
  wnd.stop();
  EXPECT_TRUE(player->IsStopped());
}

TEST_F(MainWnd, ConfigureWithNothingSelectedDescribesADialogWithoutSheets) {
  // With no node selected, the description has an empty UIComponents. Its exact text has two
  // spaces between the braces, and Flags is 1 where Preferences has 0.
  ZnContext::GetSelectionMgr()->UnSelectNodes();
  g_Dialogs.clear();
  ZnContext::GetEventMgr()->Trigger("ConfigureNodes", 0);
  ASSERT_EQ(g_Dialogs.size(), 1u);
  EXPECT_EQ(g_Dialogs[0].name, "Configure dialog");
  EXPECT_EQ(g_Dialogs[0].caption, "Configure");
  EXPECT_EQ(g_Dialogs[0].flags, 1u);
  EXPECT_TRUE(g_Dialogs[0].sheets.empty());
  EXPECT_EQ(std::string(CDialogText::ConfigureNodes(ZnContext::GetSelectionMgr()->GetMultipleNodes()).GetView()),
            "Name { \"Configure dialog\" } Caption { \"Configure\" } Flags { 1 } UIComponents {  }");
}

TEST_F(MainWnd, ConfigureListsASheetPerSelectedNodeAndNamesSurviveQuotesAndBraces) {
  // Made builds the nodes by class id: 1800 gets the generic record sheet, kTransformNode its own.
  zntest::Made<ZnNode> plain(1800), own(kTransformNode);
  ASSERT_TRUE(plain && own);
  plain->SetName("Box");
  // In the text, a quote inside the name is doubled while the comma and brace are left as they
  // are; RecordingDialog then reads back the original name a"b, }c.
  own->SetName("a\"b, }c");
  CEBPtrArray<ZnNode> nodes;
  nodes.AddLast(plain.get());
  nodes.AddLast(own.get());
  EXPECT_EQ(std::string(CDialogText::ConfigureNodes(&nodes).GetView()),
            "Name { \"Configure dialog\" } Caption { \"Configure\" } Flags { 1 } UIComponents { "
            "ZnxRecordSheet {Name { \"\" } Node { \"Box\" } } "
            "TestTransformSheet {Name { \"\" } Node { \"a\"\"b, }c\" } }  }");

  // The selection is emptied right after the trigger, so later tests do not start with these nodes
  // selected.
  ZnContext::GetSelectionMgr()->ReplaceNodes(&nodes);
  g_Dialogs.clear();
  ZnContext::GetEventMgr()->Trigger("ConfigureNodes", 0);
  ZnContext::GetSelectionMgr()->UnSelectNodes();
  ASSERT_EQ(g_Dialogs.size(), 1u);
  const std::vector<std::pair<std::string, std::string>> sheets = {{"ZnxRecordSheet", "Box"},
                                                                   {"TestTransformSheet", "a\"b, }c"}};
  EXPECT_EQ(g_Dialogs[0].sheets, sheets);
}

TEST_F(MainWnd, PreferencesListEveryPreferenceSheetWithItsDefaults) {
  // The one sheet registered with 2208 in its chain appears, its body the text of its defaults
  // stream.
  EXPECT_EQ(std::string(CDialogText::Preferences().GetView()),
            "Name { \"Preference dialog\" } Caption { \"Preferences\" } Flags { 0 } UIComponents { "
            "TestPreferenceSheet {Name { \"\" } }  }");
  g_Dialogs.clear();
  wnd.filePreferences();
  ASSERT_EQ(g_Dialogs.size(), 1u);
  EXPECT_EQ(g_Dialogs[0].flags, 0u);
  const std::vector<std::pair<std::string, std::string>> sheets = {{"TestPreferenceSheet", ""}};
  EXPECT_EQ(g_Dialogs[0].sheets, sheets);
}

TEST_F(MainWnd, RecentFileItemsFollowTheirKeysShowOnlyFilesAndOpenThem) {
  CEBRegistry::Setstr("LastSceneFile2", 3, "/scenes/walk.zn2");
  CEBRegistry::Setstr("LastSceneFile3", 3, "");
  // The recent items carry data 4401 to 4404 for LastSceneFile1 to LastSceneFile4, so items[id -
  // 4400] fills slots 1 to 4 and slot 0 stays empty.
  QAction *items[5] = {};
  for (QAction *action : child<QMenu>("fileMenu")->actions())
    if (const int id = action->data().toInt(); id > 4400 && id <= 4404)
      items[id - 4400] = action;
  ASSERT_TRUE(items[1] && items[2] && items[3] && items[4]);
  // The text is an & mnemonic with the item's number, then the path as stored.
  EXPECT_EQ(items[2]->text(), "&2 /scenes/walk.zn2");
  EXPECT_TRUE(items[2]->isVisible());
  // An empty entry names no file: it is not offered.
  EXPECT_FALSE(items[3]->isVisible());
  // Changing the key updates the item's text and visibility at once, without rebuilding the menu.
  CEBRegistry::Setstr("LastSceneFile3", 3, "/scenes/run.zn2");
  EXPECT_EQ(items[3]->text(), "&3 /scenes/run.zn2");
  EXPECT_TRUE(items[3]->isVisible());
  CEBRegistry::Setstr("LastSceneFile3", 3, "");
  EXPECT_FALSE(items[3]->isVisible());

  EventRecorder recorder;
  // Triggering an item triggers an event named after its key, with data 0.
  items[2]->trigger();
  ASSERT_FALSE(recorder.events.empty());
  EXPECT_EQ(recorder.events.front(), std::make_pair(std::string("LastSceneFile2"), uintptr_t{0}));
  // Cleared so later tests and the stored preferences do not keep these paths.
  CEBRegistry::Clear("LastSceneFile2", 3);
  CEBRegistry::Clear("LastSceneFile3", 3);
}

TEST_F(MainWnd, TheCaptionCarriesTheScenesTitle) {
  // The title drops the folder and only the last extension: walk.cycle.zn2 gives walk.cycle.
  CFileHandler::Get().SetFileName("/scenes/walk.cycle.zn2");
  EXPECT_EQ(main->windowTitle(), QString::fromUtf8("Zinkraft\u00ae 3.0 - walk.cycle"));
  CFileHandler::Get().SetFileName("");
  EXPECT_EQ(main->windowTitle(), QString::fromUtf8("Zinkraft\u00ae 3.0")) << "no scene, no title";
}

// Built while the splash shows, under a window manager, the window leaves
// the splash the keyboard and takes it when the splash goes, its shortcuts
// working then, though the window manager answers late: held while the
// program takes its events and the splash goes.
TEST(MainWndUnderTheSplash, TheWindowTakesTheKeyboardWhenTheSplashGoesThoughTheWindowManagerIsLate) {
  if (!zntest::WindowManager::Installed() || !zntest::haveScreenTools())
    GTEST_SKIP() << "no window manager (openbox) or xdotool is installed";
  // The X window that has the keyboard, as xdotool reports it, or 0 when xdotool fails.
  const auto focused = [] {
    QByteArray id;
    return zntest::xdotool({"getwindowfocus"}, &id) ? id.trimmed().toULongLong() : 0;
  };
  zntest::WindowManager manager;
  ASSERT_TRUE(manager.runs()) << "openbox did not start";
  // Qt asks the window manager for activations once it has seen it come.
  QGuiApplication::sync();
  QCoreApplication::processEvents();
  QPixmap picture(240, 160);
  picture.fill(Qt::darkCyan);
  // QPointer becomes null when the closed splash is deleted, and the wait below relies on that.
  QPointer<CSplashWnd> splash = new CSplashWnd(picture);
  // Closed by the test alone: a busy machine may take its ten seconds.
  QAbstractEventDispatcher::instance()->unregisterTimers(splash);
  ASSERT_TRUE(zntest::waitFor([&] { return QApplication::activeWindow() == splash && focused() == splash->winId(); }))
      << "the splash did not take the keyboard";

  CMainWnd wnd;
  ASSERT_TRUE(wnd.Init());
  wnd.GetMainWidget()->show();
  // Raising the splash after the window is shown means the window must not take the keyboard away
  // from it, which is checked once the window manager has caught up.
  splash->raise();
  ASSERT_TRUE(manager.sync());
  EXPECT_EQ(focused(), splash->winId()) << "the window took the keyboard from the splash";

  // While the manager is held, its answers wait: the splash closes and is deleted before the
  // manager acts. After release, the main window must have the keyboard, whatever order the
  // manager answered in.
  manager.hold();
  QGuiApplication::sync();
  QCoreApplication::processEvents();
  splash->close();
  ASSERT_TRUE(zntest::waitFor([&] { return splash.isNull(); }));
  manager.release();
  ASSERT_TRUE(manager.sync());
  EXPECT_EQ(focused(), wnd.GetMainWidget()->winId()) << "the window manager gave the keyboard to another window";

  EventRecorder recorder;
  // --clearmodifiers keeps keys the X server still holds out of the stroke; Ctrl+R must reach the
  // window's Render shortcut.
  ASSERT_TRUE(zntest::xdotool({"key", "--clearmodifiers", "ctrl+r"}));
  EXPECT_TRUE(zntest::waitFor([&] {
    return std::ranges::any_of(recorder.events, [](const auto &event) { return event.first == "Render"; });
  })) << "Ctrl+R went nowhere";
}

// Whether an xdg-open that Help started still runs or is still watched.
bool helpLauncherWatched() {
  // A running or still-watched launcher is a QProcess child of the application whose program is
  // xdg-open.
  const QList<QProcess *> processes = qApp->findChildren<QProcess *>();
  return std::ranges::any_of(processes, [](QProcess *p) { return p->program() == "xdg-open"; });
}

TEST_F(MainWnd, HelpOpensTheManualOfTheProgramFolder) {
  const fs::path record = Environment::m_Tools.file("xdg-open.args");
  // Removed first, so waitForFile waits for this trigger's write rather than reading an older
  // record.
  fs::remove(record);
  zntest::ModalAnswer answer;
  ZnContext::GetEventMgr()->Trigger("Help", 0);
  const std::string argument = waitForFile(record);
  EXPECT_NE(argument.find((zntest::binDir() / "Doc" / "Zinkraft_Manual_v3.pdf").string()), std::string::npos)
      << argument;
  EXPECT_TRUE(fs::exists(zntest::binDir() / "Doc" / "Zinkraft_Manual_v3.pdf"));
  // The count of unexpected dialogs means something only once no launcher is watched and pending
  // events have run.
  EXPECT_TRUE(zntest::waitFor([] { return !helpLauncherWatched(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(answer.unexpected(), 0) << "a viewer was found: nothing to tell";
}

// With no viewer for the manual (xdg-open finds none, or there is no
// xdg-open), the user is told where the manual is.
TEST_F(MainWnd, HelpWithoutAViewerTellsWhereTheManualIs) {
  const std::string manual = (zntest::binDir() / "Doc" / "Zinkraft_Manual_v3.pdf").string();
  zntest::TempDir noViewer, noLauncher;
  // This xdg-open fails with exit code 3 and a message. The other folder has no xdg-open at all,
  // so the launch cannot start.
  const fs::path failing =
      noViewer.write("xdg-open", "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
  fs::permissions(failing, fs::perms::owner_all);
  const std::string path = std::getenv("PATH");
  for (const fs::path &folder : {noViewer.path(), noLauncher.path()}) {
    log.clear();
    QString told;
    zntest::ModalAnswer answer;
    // The box must be a QMessageBox over the main window; its text is kept and OK is pressed.
    answer.then([&](QWidget *modal) {
      auto *box = qobject_cast<QMessageBox *>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), "Zinkraft");
      EXPECT_EQ(box->parentWidget(), main);
      told = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    // PATH is narrowed only around the trigger and restored right after, so the rest of the
    // process keeps the full PATH. The box may come later, which is why the test waits until no
    // answer is pending.
    setenv("PATH", folder.c_str(), 1);
    ZnContext::GetEventMgr()->Trigger("Help", 0);
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(zntest::waitFor([&] { return answer.pending() == 0; })) << folder;
    EXPECT_TRUE(told.contains(QString::fromStdString(manual))) << told.toStdString();
    EXPECT_TRUE(log.contains("Could not open [" + manual + "]")) << log.all();
  }
}

// The working side of the next test, in a fresh run: no layout stored yet.
TEST_F(MainWnd, AFirstLayoutInAFreshRun) {
  // Runs only inside the fresh process started by the test below, so nothing stored earlier in
  // this run can shape the layout.
  if (!zntest::inAFreshRun())
    GTEST_SKIP() << "run by AFirstLayoutDividesThePanesAndAStoredOneComesBack";
  ASSERT_EQ(CEBRegistry::GetType("MainWindowSettings"), 0u);
  const QList<int> h = child<QSplitter>("MainHSplitter")->sizes();
  ASSERT_EQ(h.size(), 3);
  // With no stored layout the outer panes are equal, and the middle one is at most 2 pixels wider;
  // the rounding of the division allows that much.
  EXPECT_EQ(h[0], h[2]);
  EXPECT_LE(h[1] - h[0], 2);
}

TEST_F(MainWnd, AFirstLayoutDividesThePanesAndAStoredOneComesBack) {
  zntest::TempDir folder;
  // Runs the test above in a fresh process with its own folder; this process then goes on with a
  // stored layout.
  EXPECT_TRUE(zntest::passesInAFreshRun("MainWnd.AFirstLayoutInAFreshRun", folder.path()));
  const QList<int> h = child<QSplitter>("MainHSplitter")->sizes();
  ASSERT_EQ(h.size(), 3);

  // Moves 30 pixels from the middle pane to the first and floats the dock at a known place and
  // size, so each value can be found after the round trip.
  child<QSplitter>("MainHSplitter")->setSizes({h[0] + 30, h[1] - 30, h[2]});
  auto *dock = child<QDockWidget>("ZnxDockSceneView1");
  dock->setFloating(true);
  dock->move(210, 160);
  dock->resize(300, 200);
  // SaveLayout stores the layout and takes the window down, which is why the widget pointer is
  // null afterwards.
  wnd.SaveLayout();
  EXPECT_EQ(wnd.GetMainWidget(), nullptr);
  // Sixteen u32 values. Index 4 holds the first pane's width, index 9 the floating flag, index 12
  // the dock's width of 300, and index 14 is 0.
  ASSERT_EQ(CEBRegistry::GetType("MainWindowSettings"), uint32_t{CEBData::TypeU32});
  ASSERT_EQ(CEBRegistry::GetDim("MainWindowSettings"), 16u);
  const auto *values = static_cast<const uint32_t *>(CEBRegistry::Get("MainWindowSettings"));
  EXPECT_EQ(values[4], static_cast<uint32_t>(h[0] + 30));
  EXPECT_EQ(values[9], 1u);
  EXPECT_EQ(values[12], 300u);
  EXPECT_EQ(values[14], 0u);

  // Init reads the stored values back: the first pane's width, and the dock floating at the same
  // place and size.
  ASSERT_TRUE(wnd.Init());
  main = wnd.GetMainWidget();
  EXPECT_EQ(child<QSplitter>("MainHSplitter")->sizes()[0], h[0] + 30);
  dock = child<QDockWidget>("ZnxDockSceneView1");
  EXPECT_TRUE(dock->isFloating());
  EXPECT_EQ(dock->pos(), QPoint(210, 160));
  EXPECT_EQ(dock->size(), QSize(300, 200));
}

// A damaged preference file may hold any sizes: a window larger than the
// screens would take the program's memory and time to draw.
TEST_F(MainWnd, StoredSizesBeyondTheScreensAreHeldToThem) {
  // Takes down the window, so the next Init builds it from the values written below.
  wnd.SaveLayout();
  std::array<uint32_t, 16> values{};
  // Values near the largest int32 for the window and dock sizes; Init must keep both within the
  // available virtual desktop.
  values[2] = values[3] = 0x7FFFFFFF;
  values[9] = 1;
  values[12] = values[13] = 0x7FFFFFF0;
  values[4] = values[5] = values[6] = values[7] = values[8] = 100;
  CEBRegistry::SetC("MainWindowSettings", CEBData::TypeU32, 16, 3, values.data());
  ASSERT_TRUE(wnd.Init());
  main = wnd.GetMainWidget();
  const QRect desktop = main->screen()->availableVirtualGeometry();
  EXPECT_LE(main->width(), desktop.width());
  EXPECT_LE(main->height(), desktop.height());
  auto *dock = child<QDockWidget>("ZnxDockSceneView1");
  EXPECT_LE(dock->width(), desktop.width());
  EXPECT_LE(dock->height(), desktop.height());
}

namespace {

// A file image (class 1818) whose path channel is keyed at frame 0.
ZnImage *newFileImage(const std::string &path) {
  // The description names the image after its path and keys its Path channel at frame 0 with that
  // same path. CreateInstance reads it through the parser, and the dynamic_cast gives nullptr if
  // class 1818 is not a ZnImage. The caller releases the result.
  const std::string text = "Name { \"" + path +
                           "\" }\nRecord {\n  ZnxStaticInterpolatorSignaler {\n    Name { \"Path\" }\n"
                           "    LogicalId { 1804 }\n    Input { \"PATHNAME\", 1 }\n    Output { \"PATHNAME\", 1 }\n"
                           "    KeyframeList {\n      ZnKeyframe {\n        Input { \"PATHNAME\", 1 }\n"
                           "        Frame { 0.0 }\n        Data { \"" +
                           path + "\" }\n      }\n    }\n  }\n}\n";
  CEBStringStream stream(text.c_str(), true);
  CEBNodeParser parser(&stream, true, true);
  return dynamic_cast<ZnImage *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(1818, &parser, 0)));
}

// Shows the image in the texture shader's image channel.
void showImage(ZnShader *shader, ZnImage *image) {
  // Channel 1805 of the shader's record takes the image; keying it at frame 0 and updating at time
  // 0 makes the image the shader's current one.
  ZnInterpolator *channel = shader->GetRecord().Find(1805);
  ASSERT_NE(channel, nullptr);
  CEBFactoryObject *value = image;
  channel->AddC(&value, 0.0f);
  shader->OnUpdate(0.0f, 0);
}

} // namespace

TEST_F(MainWnd, TheImageEditorGetsTheSelectedShadersImagesAsOneArgument) {
  zntest::TempDir dir;
  const fs::path record = dir.file("editor.args");
  // The editor setting names the recording script, so its arguments land in the record file.
  CEBRegistry::Setstr("ImageEditApplication", 3, fakeProgram(dir, "editor", record).string().c_str());
  // One image of a file that is there goes to the editor as its file.
  fs::create_directories(dir.file("Episode #2"));
  std::ofstream(dir.file("Episode #2/anim.ico")) << "icon";
  // The channel's path ends in #1, while the folder's name also holds a #. The editor receives the
  // file without the trailing #1, and the folder keeps its #.
  const std::string numbered = dir.file("Episode #2/anim.ico").string() + "#1";
  // Four texture shaders; bare gets no image.
  zntest::Made<ZnShader> first(1816), bare(1816), second(1816), third(1816);
  ASSERT_TRUE(first && bare && second && third);
  ZnImage *imageA = newFileImage("/pictures/a.png");
  ZnImage *imageB = newFileImage("/pictures/b c.png");
  ZnImage *imageC = newFileImage(numbered);
  ASSERT_TRUE(imageA && imageB && imageC);
  showImage(first.get(), imageA);
  showImage(second.get(), imageB);
  showImage(third.get(), imageC);
  CEBPtrArray<ZnShader> shaders;
  for (ZnShader *shader : {first.get(), bare.get(), second.get(), third.get()})
    shaders.AddLast(shader);
  ZnContext::GetSelectionMgr()->ReplaceShaders(&shaders);

  // The shader without an image is passed over.
  ZnContext::GetEventMgr()->Trigger("EditImages", 0);
  // One line in the record means one argument: the paths are joined with "; ", the space in "b c"
  // is kept, and the shader without an image adds nothing.
  EXPECT_EQ(waitForFile(record),
            "/pictures/a.png; /pictures/b c.png; " + dir.file("Episode #2/anim.ico").string() + "\n");
  ZnContext::GetSelectionMgr()->UnSelectShaders();
  CEBRegistry::Clear("ImageEditApplication", 3);
  // Drops the references newFileImage returned.
  imageA->Release();
  imageB->Release();
  imageC->Release();
}

namespace {

using PaletteValues = std::array<float, 256>;

// Entry i is base + i / 255, so the palette runs from base to base + 1; base -0.5 gives -0.5 up to
// 0.5.
PaletteValues paletteOf(float base) {
  PaletteValues values{};
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = base + float(i) / 255.0f;
  return values;
}

// Writes the same values into both layers, level 0 and level 3.
void setPalette(PaletteValues values) {
  CEBRegistry::SetC("Palette", CEBData::TypeF32, 256, 0, values.data());
  CEBRegistry::SetC("Palette", CEBData::TypeF32, 256, 3, values.data());
}

// The bits of the scene's and the user's layer, in that order (the scene's
// is taken out to read the user's).
std::array<std::array<uint32_t, 256>, 2> paletteLayers() {
  // The first pass reads what Get returns while level 0 is present. Clearing level 0 makes the
  // second pass read level 3. The palette's level 0 is gone after the call. Comparing bits keeps
  // -0.0 and NaN distinct where float == would not.
  std::array<std::array<uint32_t, 256>, 2> layers{};
  for (auto &layer : layers) {
    const auto *current = static_cast<const float *>(CEBRegistry::Get("Palette"));
    for (std::size_t i = 0; current && i < layer.size(); ++i)
      layer[i] = std::bit_cast<uint32_t>(current[i]);
    CEBRegistry::Clear("Palette", 0);
  }
  return layers;
}

std::array<uint32_t, 256> bitsOf(const PaletteValues &values) {
  std::array<uint32_t, 256> bits{};
  std::transform(values.begin(), values.end(), bits.begin(), [](float v) { return std::bit_cast<uint32_t>(v); });
  return bits;
}

// A palette file's bytes: the word, then the values, little-endian.
std::string paletteFile(uint32_t magic, const PaletteValues &values) {
  // Each word is written low byte first. A whole file is 4 + 256 * 4 = 1028 bytes.
  std::string bytes;
  const auto put = [&bytes](uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes += char((word >> shift) & 0xff);
  };
  put(magic);
  for (float value : values)
    put(std::bit_cast<uint32_t>(value));
  return bytes;
}

// Little-endian on disk as the bytes 01 0C 6B 7A.
constexpr uint32_t kPaletteMagic = 0x7A6B0C01;

// The palette commands on the main window, with the scene folder a
// temporary one.
class PaletteFile : public MainWnd {
protected:
  void SetUp() override {
    MainWnd::SetUp();
    // Stored as the folder commands store it: relative to the user's folder.
    CEBRegistry::Setstr("SceneOpenDirectory", 3, ebGetUserPath().AbsToRel(CEBString(dir.dir().c_str())));
  }
  void TearDown() override {
    // Both layers are cleared so no palette reaches the next test.
    CEBRegistry::Clear("Palette", 0);
    CEBRegistry::Clear("Palette", 3);
    CEBRegistry::Clear("SceneOpenDirectory", 3);
    MainWnd::TearDown();
  }

  // The command with path chosen in its dialog and nothing else asked.
  void runWithFile(const char *event, const fs::path &path) {
    // A pending count of 0 means the file was chosen; an unexpected count of 0 means no other
    // modal dialog came.
    zntest::ModalAnswer answer;
    answer.then(zntest::chooseFile(path.string()));
    ZnContext::GetEventMgr()->Trigger(event, 0);
    EXPECT_EQ(answer.pending(), 0) << event;
    EXPECT_EQ(answer.unexpected(), 0) << event;
  }
  void exportTo(const fs::path &path) { runWithFile("ExportPalette", path); }

  zntest::TempDir dir;
};

} // namespace

// The working side of the next test, in a fresh run: a key keeps the type of
// the first value it gets in a run.
TEST_F(PaletteFile, ExportWithoutAPaletteInAFreshRun) {
  // Runs only in the fresh process started by the next test, because the key's type here must be
  // its first in the run.
  if (!zntest::inAFreshRun())
    GTEST_SKIP() << "run by ExportAsksNothingWithoutAPaletteAndRefusesAPaletteOfAnotherShape";
  ASSERT_EQ(CEBRegistry::GetType("Palette"), 0u);
  {
    // With no palette the export shows no dialog, and the key's type stays 0, so nothing was
    // written into the registry.
    zntest::ModalAnswer answer;
    ZnContext::GetEventMgr()->Trigger("ExportPalette", 0);
    EXPECT_EQ(answer.unexpected(), 0);
  }
  EXPECT_EQ(CEBRegistry::GetType("Palette"), 0u);
  // A damaged preference file may have given the key another shape.
  const int result = zntest::runInChild([&] {
    std::array<uint32_t, 16> other{};
    CEBRegistry::SetC("Palette", CEBData::TypeU32, 16, 3, other.data());
    if (CEBRegistry::GetType("Palette") != CEBData::TypeU32)
      return 2;
    zntest::LogCapture childLog;
    // A dialog would run an event loop: the child then ends at once.
    QTimer::singleShot(0, [] { ::_exit(100); });
    ZnContext::GetEventMgr()->Trigger("ExportPalette", 0);
    return childLog.contains("Could not export [Palette]: it does not hold 256 floats") ? 0 : 1;
  });
  EXPECT_EQ(result, 0) << "100: a dialog was shown";
  // Nothing was written into the export folder.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(PaletteFile, ExportAsksNothingWithoutAPaletteAndRefusesAPaletteOfAnotherShape) {
  EXPECT_TRUE(zntest::passesInAFreshRun("PaletteFile.ExportWithoutAPaletteInAFreshRun", dir.path()));
}

TEST_F(PaletteFile, ExportThenImportGivesTheSameValuesInTheScenesAndTheUsersLayer) {
  // A negative zero, a subnormal, the largest float and a repeating fraction sit among the ramp.
  // Their bits must survive the file unchanged.
  PaletteValues values = paletteOf(-0.5f);
  // Values whose bits a careless conversion would change.
  values[1] = -0.0f;
  values[2] = 1e-40f;
  values[3] = std::numeric_limits<float>::max();
  values[4] = 1.0f / 3.0f;
  setPalette(values);
  const fs::path path = dir.file("colours.znc");
  {
    zntest::ModalAnswer answer;
    answer.then([&](QWidget *modal) {
      auto *dialog = qobject_cast<QFileDialog *>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Export Palette");
      EXPECT_EQ(dialog->parentWidget(), main);
      EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
      EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir.path().string());
      EXPECT_EQ(dialog->nameFilters(), QStringList{"Zinkraft palette files (*.znc)"});
      zntest::chooseFile(path.string())(modal);
    });
    ZnContext::GetEventMgr()->Trigger("ExportPalette", 0);
    EXPECT_EQ(answer.pending(), 0);
  }
  const std::string bytes = zntest::readFile(path);
  // 1028 bytes: the 4-byte magic and 256 floats of 4 bytes each.
  ASSERT_EQ(bytes.size(), 1028u) << log.all();
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x0C\x6B\x7A"));
  EXPECT_EQ(bytes, paletteFile(kPaletteMagic, values));
  // The folder chosen is not remembered.
  EXPECT_EQ(CEBRegistry::Getstr("SceneOpenDirectory").GetView(), ebGetUserPath().AbsToRel(dir.dir().c_str()).GetView());

  // Other values replace the palette and the dirty flag is cleared, so the checks after import
  // show what import itself changed.
  setPalette(paletteOf(0.25f));
  ZnContext::GetHistory()->ClearDirty();
  {
    zntest::ModalAnswer answer;
    answer.then([&](QWidget *modal) {
      auto *dialog = qobject_cast<QFileDialog *>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Import palette");
      EXPECT_EQ(dialog->parentWidget(), main);
      EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
      EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir.path().string());
      zntest::chooseFile(path.string())(modal);
    });
    ZnContext::GetEventMgr()->Trigger("ImportPalette", 0);
    EXPECT_EQ(answer.pending(), 0);
  }
  const auto layers = paletteLayers();
  EXPECT_EQ(layers[0], bitsOf(values)) << "the scene's layer";
  EXPECT_EQ(layers[1], bitsOf(values)) << "the user's layer";
  EXPECT_FALSE(log.contains("[" + path.string() + "]")) << log.all();
  // The scene's file holds its palette: a close asks before it is lost.
  EXPECT_TRUE(ZnContext::GetHistory()->IsDirty());
  // Cleared so the scene is not left dirty for later tests.
  ZnContext::GetHistory()->ClearDirty();
}

// Each is told in a box, as any failed import is, naming the file.
TEST_F(PaletteFile, AFileThatIsNotAWholePaletteOfNumbersIsToldAndChangesNothing) {
  const PaletteValues good = paletteOf(0.0f);
  PaletteValues withNaN = good, withInfinity = good;
  withNaN[200] = std::numeric_limits<float>::quiet_NaN();
  withInfinity[0] = -std::numeric_limits<float>::infinity();
  const std::string whole = paletteFile(kPaletteMagic, good);
  // The wrong magic is kPaletteMagic with its bytes reversed. short.znc is one byte short of 1028,
  // magic-only.znc is 4 bytes and empty.znc has none. The last two are whole files with a NaN at
  // 200 or minus infinity at 0.
  const std::vector<std::pair<const char *, std::string>> cases = {
      {"wrong-magic.znc", paletteFile(0x010C6B7A, good)},
      {"short.znc", whole.substr(0, 1027)},
      {"magic-only.znc", whole.substr(0, 4)},
      {"empty.znc", ""},
      {"nan.znc", paletteFile(kPaletteMagic, withNaN)},
      {"infinity.znc", paletteFile(kPaletteMagic, withInfinity)},
  };
  const PaletteValues kept = paletteOf(0.5f);
  // For each case the palette is reset and the dirty flag cleared. A warning box over the main
  // window must name the file, both layers must keep their bits, the scene must not be dirty, and
  // the log must name the file too.
  for (const auto &[name, contents] : cases) {
    setPalette(kept);
    ZnContext::GetHistory()->ClearDirty();
    const fs::path path = dir.write(name, contents);
    log.clear();
    QString told;
    {
      zntest::ModalAnswer answer;
      answer.then(zntest::chooseFile(path.string())).then([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Zinkraft");
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->parentWidget(), main);
        told = box->text();
        box->button(QMessageBox::Ok)->click();
      });
      ZnContext::GetEventMgr()->Trigger("ImportPalette", 0);
      EXPECT_EQ(answer.pending(), 0) << name;
    }
    EXPECT_TRUE(told.contains(QString::fromStdString("[" + path.string() + "]"))) << name << ": " << told.toStdString();
    const auto layers = paletteLayers();
    EXPECT_EQ(layers[0], bitsOf(kept)) << name;
    EXPECT_EQ(layers[1], bitsOf(kept)) << name;
    EXPECT_FALSE(ZnContext::GetHistory()->IsDirty()) << name;
    EXPECT_TRUE(log.contains("[" + path.string() + "]")) << name << "\n" << log.all();
  }
}

TEST_F(PaletteFile, ExportAppendsZncUnlessTheNameEndsInExactlyZnc) {
  setPalette(paletteOf(0.0f));
  // The suffix test is case-sensitive: loud.ZNC still gets .znc appended, dot. becomes dot..znc,
  // and only right.znc is kept as typed.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain.znc"}, {"loud.ZNC", "loud.ZNC.znc"}, {"right.znc", "right.znc"}, {"dot.", "dot..znc"}};
  for (const auto &[typed, written] : cases) {
    exportTo(dir.file(typed));
    EXPECT_EQ(zntest::readFile(dir.file(written)).size(), 1028u) << typed;
  }
  std::vector<std::string> names;
  // Listing the folder shows that each export wrote just its own file under the expected name.
  for (const auto &entry : fs::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dot..znc", "loud.ZNC.znc", "plain.znc", "right.znc"}));
}

TEST_F(PaletteFile, CancelAtTheOverwriteQuestionKeepsTheFileAndOkReplacesIt) {
  setPalette(paletteOf(0.0f));
  // The file holds text that is not a palette, so any overwrite shows in its contents.
  const fs::path path = dir.write("mine.znc", "someone else's");
  {
    zntest::ModalAnswer answer;
    answer.then(zntest::chooseFile(path.string())).then([&](QWidget *modal) {
      auto *box = qobject_cast<QMessageBox *>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), "Zinkraft");
      EXPECT_EQ(box->text(), QString::fromStdString("Overwrite " + path.string() + " ?"));
      EXPECT_EQ(box->parentWidget(), main);
      box->button(QMessageBox::Cancel)->click();
    });
    ZnContext::GetEventMgr()->Trigger("ExportPalette", 0);
    EXPECT_EQ(answer.pending(), 0);
  }
  EXPECT_EQ(zntest::readFile(path), "someone else's");

  zntest::ModalAnswer answer;
  // The second run answers the same question with OK; the file must then hold exactly the 1028
  // palette bytes.
  answer.then(zntest::chooseFile(path.string())).then(zntest::pressButton(QMessageBox::Ok));
  ZnContext::GetEventMgr()->Trigger("ExportPalette", 0);
  EXPECT_EQ(answer.pending(), 0);
  EXPECT_EQ(zntest::readFile(path), paletteFile(kPaletteMagic, paletteOf(0.0f)));
  // Exactly one entry left means the export left no other file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary stays";
}

TEST(Defaults, TheProgramsDefaultsAreRegisteredWithTheirTypes) {
  const std::vector<std::pair<const char *, uint32_t>> keys = {
      {"AnimationLength", CEBData::TypeF32},       {"FrameOperations", CEBData::TypeU8},
      {"NewSceneFrameRate", CEBData::TypeF32},     {"SceneOpenDirectory", CEBData::TypeSTRING},
      {"ShaderOpenDirectory", CEBData::TypeSTRING}, {"SoundOpenDirectory", CEBData::TypeSTRING},
      {"SurfaceMemorySizeMax", CEBData::TypeU32},  {"ResourceOpenDirectory", CEBData::TypeSTRING},
      {"ThemeFile", CEBData::TypeSTRING},          {"LastSceneFile1", CEBData::TypeSTRING},
      {"LastSceneFile2", CEBData::TypeSTRING},     {"LastSceneFile3", CEBData::TypeSTRING},
      {"LastSceneFile4", CEBData::TypeSTRING}};
  for (const auto &[key, type] : keys)
    EXPECT_EQ(CEBRegistry::GetType(key), type) << key;
  // AnimationLength defaults to 10 and NewSceneFrameRate to 25; the theme file lies under the
  // binary's UI folder.
  EXPECT_EQ(CEBRegistry::Getf32("AnimationLength"), 10.0f);
  EXPECT_EQ(CEBRegistry::Getf32("NewSceneFrameRate"), 25.0f);
  EXPECT_EQ(std::string(CEBRegistry::Getstr("ThemeFile").GetView()),
            (zntest::binDir() / "UI" / "DefaultTheme.znt").string());
}

TEST(Defaults, DropsOfShadersSoundsAndColoursMakeCellsSoundNodesAndColourNodes) {
  // The drop classes are set by this call; each getter then returns its class id: 2053 for
  // shaders, 1830 for sounds and 1794 for colours.
  ZinkraftSetDragClasses();
  EXPECT_EQ(CUIDragObject::GetShader2NodeClassId(), 2053u);
  EXPECT_EQ(CUIDragObject::GetSound2NodeClassId(), 1830u);
  EXPECT_EQ(CUIDragObject::GetColor2NodeClassId(), 1794u);
}
