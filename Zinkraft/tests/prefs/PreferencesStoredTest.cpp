// Every preference that the preference pages, the render dialog and the
// program's own commands write, on the program's start-up: its defaults
// registered, its plug-ins loaded. Each is changed as a user changes it,
// stored without a warning, and the same again after the preference files
// are written and read back.

#include "CFileHandler.h"
#include "CMainWnd.h"
#include "ZinkraftMain.h"

#include "kit/LogCapture.h"
#include "kit/ModalAnswer.h"
#include "kit/QtApp.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"
#include "kit/UserFolders.h"
#include "kit/WaveBytes.h"
#include "kit/WindowWait.h"

#include "CEBFactoryPluginMgr.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "TrellisStart.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnHistory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The program's start as far as preferences go: its defaults, then every
// plug-in it loads (whose classes register theirs); the user's folders are
// temporary ones.
class Environment : public ::testing::Environment {
public:
  void SetUp() override {
    m_Folders.use();
    zntest::qtApp();
    trellisInitialize(nullptr, nullptr);
    ZinkraftRegisterDefaults();
    const std::string plugins = (zntest::binDir() / "Plugins").string() + "/";
    ASSERT_TRUE(CEBFactoryPluginMgr::LoadAll(CEBString(plugins.c_str()), "*.znx"));
    ASSERT_TRUE(CEBFactoryPluginMgr::LoadAll(CEBString((plugins + "designer/").c_str()), "*.so"));
  }
  void TearDown() override {
    CFileHandler::Get().Shutdown();
    trellisUnInitialize();
  }

private:
  zntest::UserFolders m_Folders;
};

[[maybe_unused]] ::testing::Environment *const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment);

void Trigger(const char *event) { ZnContext::GetEventMgr()->Trigger(CEBString(event), 0); }

// The layer's item of the key as its preference file holds it; empty when
// the layer holds none.
std::string Item(uint32_t layer, const std::string &key) {
  zntest::TempDir dir;
  const fs::path file = dir.file("layer.znp");
  if (!CEBRegistry::Write(CEBString(file.c_str()), layer))
    return "unwritable layer";
  const std::string text = zntest::readFile(file);
  const size_t name = text.find("  Name { \"" + key + "\" }");
  if (name == std::string::npos)
    return {};
  const size_t start = text.rfind("Item {", name);
  const size_t end = text.find("\r\n}\r\n", name);
  return text.substr(start, end + 5 - start);
}

// The values of the item's "Data" node.
std::string Data(const std::string &item) {
  const size_t data = item.find("  Data { ");
  if (data == std::string::npos)
    return {};
  const size_t end = item.find(" }\r\n", data);
  return item.substr(data + 9, end - data - 9);
}

std::string Quoted(const std::string &text) { return "\"" + text + "\""; }

// The class id of the registered entry of that popular name; 0 when none.
uint32_t IdOf(const char *popularName) {
  for (CEBRepositoryEntry *entry : *CEBRepository::GetEntries())
    if (entry->GetPopularName().GetView() == popularName)
      return entry->GetClassId();
  return 0;
}

template <class T = QWidget> T *Child(QWidget *form, const char *name) {
  T *child = form ? form->findChild<T *>(QString::fromLatin1(name)) : nullptr;
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// What a user does to the widgets.
// A check or radio button takes clicks on its mark and text only, which
// begin at its left.
void Click(QWidget *form, const char *name) {
  auto *button = Child<QAbstractButton>(form, name);
  if (!button)
    return;
  EXPECT_TRUE(button->isVisible() && button->isEnabled()) << name;
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(6, button->width() / 2), button->height() / 2));
}

// Types text in place of a field's; leaving the field makes it take it.
void Type(QWidget *form, const char *name, const std::string &text) {
  QWidget *field = Child(form, name);
  if (!field)
    return;
  auto *edit = qobject_cast<QLineEdit *>(field);
  if (!edit)
    edit = field->findChild<QLineEdit *>();
  ASSERT_NE(edit, nullptr) << name;
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, QString::fromStdString(text));
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit, &out);
}

// Picks the item as a click on it in the list does.
void Choose(QWidget *form, const char *name, int index) {
  auto *box = Child<QComboBox>(form, name);
  if (!box)
    return;
  ASSERT_GE(index, 0) << name;
  ASSERT_LT(index, box->count()) << name;
  box->setCurrentIndex(index);
  emit box->activated(index);
}

void Choose(QWidget *form, const char *name, const char *text) {
  auto *box = Child<QComboBox>(form, name);
  if (box)
    Choose(form, name, box->findText(QString::fromLatin1(text)));
}

QWidget *Window(const char *title) {
  for (QWidget *top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->windowTitle() == QLatin1String(title))
      return top;
  return nullptr;
}

// One key as a step leaves it: the layer's item holds the data (the whole
// data, or its beginning when it ends in "...").
struct Case {
  std::string key;
  uint32_t layer;
  std::string data;
};

struct Step {
  const char *what;
  std::function<void()> act;
  std::vector<Case> cases;
};

bool Matches(const std::string &data, const std::string &expected) {
  const size_t dots = expected.rfind("...");
  if (dots != std::string::npos && dots + 3 == expected.size())
    return data.compare(0, dots, expected, 0, dots) == 0;
  return data == expected;
}

// A palette file: its mark, then 256 floats (the first 0.25, the rest 0.5).
std::string PaletteFile() {
  std::string bytes;
  const auto put = [&bytes](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes += char(v >> (8 * i) & 0xFF);
  };
  put(0x7A6B0C01);
  for (int i = 0; i < 256; ++i) {
    const float value = i == 0 ? 0.25f : 0.5f;
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    put(bits);
  }
  return bytes;
}

TEST(Preferences, EveryKeyThePagesTheRenderDialogAndTheProgramWriteIsStoredAndReadBack) {
  zntest::LogCapture log;
  zntest::TempDir dir;
  for (const char *folder : {"scenes", "pictures", "noise", "renders", "things", "opened", "tools"})
    fs::create_directories(dir.file(folder));
  const auto folder = [&dir](const char *name) { return dir.dir() + name + "/"; };

  CFileHandler &files = CFileHandler::Get();
  ASSERT_TRUE(files.NewScene()) << log.all();
  CMainWnd wnd;
  wnd.ConnectEventListener();
  ASSERT_TRUE(wnd.Init()) << log.all();
  QMainWindow *main = wnd.GetMainWidget();
  main->show();
  ASSERT_TRUE(zntest::waitExposed(main));

  // The pages of Preferences as the main window opens them, changed and
  // confirmed with OK.
  const auto preferences = [&] {
    Trigger("Preferences");
    QWidget *window = Window("Preferences");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(zntest::waitExposed(window));
    auto *tabs = window->findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    std::map<std::string, QWidget *> pages;
    for (int i = 0; i < tabs->count(); ++i)
      pages[tabs->tabText(i).toStdString()] = tabs->widget(i);
    const auto page = [&](const char *title) {
      QWidget *form = pages[title];
      EXPECT_NE(form, nullptr) << title;
      if (form)
        tabs->setCurrentWidget(form);
      QCoreApplication::processEvents();
      return form;
    };
    QWidget *form = page("Compatibility");
    Click(form, "Linear");
    Click(form, "ShiftCopies");
    Type(form, "Size", "512");
    Click(form, "AutoSaveEnabled");
    Type(form, "AutoSaveTime", "7");
    form = page("Folders");
    Type(form, "ScenesFolder", folder("scenes"));
    Type(form, "ShadersFolder", folder("pictures"));
    Type(form, "SoundsFolder", folder("noise"));
    Type(form, "RenderFolder", folder("renders"));
    form = page("Timing");
    Type(form, "AnimationLength", "42.5");
    Choose(form, "FPS", 3);
    form = page("Visualization");
    Click(form, "Seconds");
    Click(form, "CCBlocks");
    Click(form, "SCThumbnails");
    Choose(form, "IconsType", 0);
    Click(form, "DummyHidden");
    Click(form, "Nearest");
    Click(form, "Info");
    form = page("Sketch tool");
    Type(form, "Precision", "50");
    Type(form, "Continuity", "50");
    Click(form, "CloseContinuous");
    Click(window, "OkButton");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };

  // The render dialog: every setting changed, then Render, which stores them
  // before it refuses the missing folder; that folder is not kept, so the
  // one before stays.
  const std::string missing = folder("renders") + "later/";
  const auto render = [&] {
    Trigger("Render");
    QWidget *form = main->findChild<QWidget *>("RenderDialog");
    ASSERT_NE(form, nullptr);
    Choose(form, "RenderModule", "Hidden-window render module");
    Choose(form, "Format", "AVI");
    Type(form, "Folder", missing);
    Type(form, "Prefix", "Take");
    Choose(form, "Camera", "Camera");
    Choose(form, "FPS", 6);
    Type(form, "CustomFPS", "24");
    Click(form, "ConstrainAspect");
    Type(form, "Width", "320");
    Type(form, "Height", "200");
    Click(form, "FieldRendering");
    Click(form, "ReverseFields");
    Click(form, "Selection");
    // 1 and 2 seconds, in the display the preferences chose.
    const bool seconds = CEBRegistry::Getu8("TimeVisualization") != 0;
    Type(form, "From", seconds ? "1" : "24");
    Type(form, "To", seconds ? "2" : "48");
    zntest::ModalAnswer answer;
    answer.then(zntest::pressButton(QMessageBox::Ok));
    Click(form, "RenderButton");
    EXPECT_EQ(answer.pending(), 0) << "the missing folder is refused";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };

  // File > Open of four scenes, newest first in the recent list.
  std::vector<std::string> scenes;
  const auto open = [&] {
    for (const char *name : {"a.zn2", "b.zn2", "c.zn2", "d.zn2"}) {
      scenes.push_back(folder("opened") + name);
      ASSERT_TRUE(files.SaveSceneFile(CEBString(scenes.back().c_str()))) << log.all();
    }
    for (const std::string &scene : scenes) {
      zntest::ModalAnswer answer;
      answer.then(zntest::chooseFile(scene));
      Trigger("Scene_Open");
      EXPECT_EQ(answer.pending(), 0) << scene;
    }
  };

  const auto importFile = [&](const char *event, const fs::path &file, bool fails) {
    zntest::ModalAnswer answer;
    answer.then(zntest::chooseFile(file.string()));
    if (fails)
      answer.then(zntest::pressButton(QMessageBox::Ok));
    Trigger(event);
    EXPECT_EQ(answer.pending(), 0) << event;
  };

  std::string paletteData = "0.25";
  for (int i = 1; i < 256; ++i)
    paletteData += ", 0.5";
  const std::string editor = dir.write("tools/painter", "#!/bin/sh\n").string();
  fs::permissions(editor, fs::perms::owner_all);

  const std::vector<Step> steps = {
      {"Preferences",
       preferences,
       {{"DefaultInterpolationType", 3, "2"},
        {"FrameOperations", 3, "1"},
        {"SurfaceMemorySizeMax", 4, "536870912"},
        {"AutoSaveEnabled", 3, "\"false\""},
        {"AutoSaveTime", 3, "420000"},
        {"SceneOpenDirectory", 3, Quoted(folder("scenes"))},
        {"ShaderOpenDirectory", 3, Quoted(folder("pictures"))},
        {"ShaderOpenDirectory", 0, Quoted(folder("pictures"))},
        {"SoundOpenDirectory", 3, Quoted(folder("noise"))},
        {"SoundOpenDirectory", 0, Quoted(folder("noise"))},
        {"RenderDirectory", 3, Quoted(folder("renders"))},
        {"RenderDirectory", 0, Quoted(folder("renders"))},
        {"AnimationLength", 0, "42.5"},
        {"NewSceneFrameRate", 3, "30"},
        {"TimeVisualization", 3, "1"},
        {"ColorChannelVisualization", 3, "0"},
        {"ShaderChannelVisualization", 3, "2"},
        {"DummyVisualization", 3, "0"},
        {"ShaderQuality", 3, "1"},
        {"ShaderChannelIconSize", 3, "0"},
        {"CameraHUD", 3, "\"false\""},
        {"SketchToolPrecision", 3, "0.05"},
        {"SketchToolContinuity", 3, "13"},
        {"SketchToolCloseContinuous", 3, "\"false\""}}},
      {"Render",
       render,
       {{"RenderDirectory", 3, Quoted(folder("renders"))},
        {"RenderDirectory", 0, Quoted(folder("renders"))},
        {"RenderModuleId", 0, std::to_string(IdOf("Hidden-window render module"))},
        {"RenderFormat", 0, std::to_string(IdOf("AVI"))},
        {"RenderPrefix", 0, "\"Take\""},
        {"RenderCamera", 0, "\"Camera\""},
        {"RenderFPS", 0, "24"},
        {"RenderConstrainAspect", 0, "\"false\""},
        {"RenderFieldRendering", 0, "\"true\""},
        {"RenderReverseFields", 0, "\"true\""},
        {"RenderRange", 0, "1"},
        {"RenderWidth", 0, "320"},
        {"RenderHeight", 0, "200"},
        {"RenderFrom", 0, "1000"},
        {"RenderTo", 0, "2000"}}},
      {"New scene",
       [] {
         // The render's settings changed the scene: as after a save, nothing asks.
         ZnContext::GetHistory()->ClearDirty();
         Trigger("Scene_New");
       },
       {{"CurrentSceneFrameRate", 0, "30"}}},
      {"Open",
       open,
       {{"LastSceneFile1", 3, Quoted(folder("opened") + "d.zn2")},
        {"LastSceneFile2", 3, Quoted(folder("opened") + "c.zn2")},
        {"LastSceneFile3", 3, Quoted(folder("opened") + "b.zn2")},
        {"LastSceneFile4", 3, Quoted(folder("opened") + "a.zn2")},
        {"SceneOpenDirectory", 3, Quoted(folder("opened"))}}},
      {"Import images",
       [&] {
         QImage picture(4, 4, QImage::Format_RGB32);
         picture.fill(Qt::red);
         ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("pictures/dot.png").string())));
         importFile("Shader_Open", dir.file("pictures/dot.png"), false);
       },
       {{"ShaderOpenDirectory", 3, Quoted(folder("pictures"))}, {"ShaderOpenDirectory", 0, Quoted(folder("pictures"))}}},
      {"Import sounds",
       [&] {
         dir.write("noise/bell.wav", zntest::WaveBytes::pcm16(1, 22050, 100));
         importFile("Sound_Open", dir.file("noise/bell.wav"), false);
       },
       {{"SoundOpenDirectory", 3, Quoted(folder("noise"))}, {"SoundOpenDirectory", 0, Quoted(folder("noise"))}}},
      {"Open resources",
       [&] {
         // Its folder is kept even though the file holds no resource.
         dir.write("things/broken.znr", "not a resource");
         importFile("Resource_Open", dir.file("things/broken.znr"), true);
       },
       {{"ResourceOpenDirectory", 3, Quoted(folder("things"))},
        {"ResourceOpenDirectory", 0, Quoted(folder("things"))}}},
      {"Import palette",
       [&] {
         dir.write("scenes/colours.znc", PaletteFile());
         importFile("ImportPalette", dir.file("scenes/colours.znc"), false);
       },
       {{"Palette", 0, paletteData}, {"Palette", 3, paletteData}}},
      {"Image editor", [&] { importFile("EditImages", editor, false); }, {{"ImageEditApplication", 3, Quoted(editor)}}},
      {"Layout",
       [&] {
         main->move(30, 40);
         main->resize(900, 700);
         wnd.SaveLayout();
       },
       {{"MainWindowSettings", 3, "30, 40, 900, 700, ..."}}},
  };

  std::vector<std::pair<const Case *, std::string>> stored;
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    log.clear();
    step.act();
    for (const Case &c : step.cases) {
      const std::string item = Item(c.layer, c.key);
      EXPECT_TRUE(Matches(Data(item), c.data)) << c.key << " in layer " << c.layer << ": " << item;
    }
    EXPECT_EQ(log.count(0, "not stored"), 0) << log.all();
  }
  // As at the program's end: the scene and its pictures go with the views
  // that showed them, before the preferences are written.
  ZnContext::GetHistory()->ClearDirty();
  ASSERT_TRUE(files.CloseScene());

  // What the layers hold now, written to their files, the keys emptied, and
  // read back: the scene's layer as a scene file holds it, the user's and
  // the computer's as the program writes them at its end.
  std::map<std::pair<std::string, uint32_t>, std::string> before;
  for (const Step &step : steps)
    for (const Case &c : step.cases)
      before[{c.key, c.layer}] = Item(c.layer, c.key);
  zntest::TempDir written;
  const CEBString computer(written.file("computer.znp").c_str()), scene(written.file("scene.znp").c_str());
  log.clear();
  ASSERT_TRUE(CEBRegistry::WriteUser());
  ASSERT_TRUE(CEBRegistry::Write(computer, 4));
  ASSERT_TRUE(CEBRegistry::Write(scene, 0));
  for (const auto &[where, item] : before) {
    CEBRegistry::Clear(CEBString(where.first.c_str()), where.second);
    EXPECT_EQ(Item(where.second, where.first), "") << where.first;
  }
  ASSERT_TRUE(CEBRegistry::ReadUser());
  ASSERT_TRUE(CEBRegistry::Read(computer, 4));
  ASSERT_TRUE(CEBRegistry::Read(scene, 0));
  for (const auto &[where, item] : before)
    EXPECT_EQ(Item(where.second, where.first), item) << where.first << " in layer " << where.second;
  EXPECT_EQ(log.count(0, "not stored") + log.count(0, "skipped"), 0) << log.all();
}

} // namespace
