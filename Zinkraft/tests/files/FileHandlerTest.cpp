// The file handler on the real kernel and the program's scene class: the
// recent list, save-as names, the "Save changes?" question, failed saves
// that keep the old file, autosave and its backups, and resource files.
// Dialogs are answered as a user would.

#include "CFileHandler.h"
#include "SceneFileTests.h"
#include "TestSceneLoader.h"
#include "ZinkraftMain.h"
#include "platform/CKeyStateFilter.h"

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/ModalAnswer.h"
#include "kit/PluginKit.h"
#include "kit/QtApp.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"
#include "kit/UserFolders.h"

#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnNameState.h"
#include "ZnNode.h"
#include "ZnPlayMgr.h"
#include "ZnResource.h"
#include "ZnResourceMgr.h"
#include "ZnSceneNode.h"
#include "TrellisStart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One QApplication, the libraries and the two plug-ins that the program's
// scenes need; the user's folders are temporary ones.
class Environment : public ::testing::Environment {
public:
  void SetUp() override {
    m_Folders.use();
    zntest::qtApp();
    trellisInitialize(nullptr, nullptr);
    ZinkraftRegisterDefaults();
    ASSERT_TRUE(zntest::loadPlugin("ZnKernel_Basics"));
    ASSERT_TRUE(zntest::loadPlugin("Zinkraft3_Basics"));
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

// Stands in for the autosave timer: a period passes when the test says so.
class ManualTimer final : public CFileHandler::AutoSaveTimer {
public:
  void Start(int milliseconds, std::function<void()> tick) override {
    period = milliseconds;
    ++starts;
    m_Tick = std::move(tick);
  }
  void Stop() override { period = 0; }
  // One period passes: a started timer ticks.
  void Elapse() {
    if (period > 0) {
      const std::function<void()> tick = m_Tick;
      tick();
    }
  }

  // The period it runs with; 0 while stopped.
  int period = 0;
  int starts = 0;

private:
  std::function<void()> m_Tick;
};

class FileHandler : public ::testing::Test {
protected:
  void SetUp() override {
    auto manual = std::make_unique<ManualTimer>();
    timer = manual.get();
    files().SetAutoSaveTimer(std::move(manual));
    // No question may stay unanswered from an earlier test.
    ZnContext::GetHistory()->ClearDirty();
    files().CloseScene();
    CEBRegistry::Setstr("SceneOpenDirectory", 3, CEBString(dir.dir().c_str()));
    CEBRegistry::Setb("AutoSaveEnabled", 3, true);
    CEBRegistry::Setu32("AutoSaveTime", 3, 300000);
    setRecentList({"", "", "", ""});
  }

  void TearDown() override {
    ZnContext::GetHistory()->ClearDirty();
    files().CloseScene();
    CEBRegistry::Clear("SceneOpenDirectory", 3);
    CEBRegistry::Clear("AutoSaveTime", 3);
    files().SetAutoSaveTimer(nullptr);
  }

  // A scene file "name" in the test folder, written from the template, and
  // opened.
  fs::path openScene(const std::string &name) {
    const fs::path path = dir.file(name);
    EXPECT_TRUE(files().NewScene()) << log.all();
    EXPECT_TRUE(files().SaveSceneFile(path.c_str())) << log.all();
    EXPECT_TRUE(files().LoadSceneFile(path.c_str())) << log.all();
    return path;
  }

  // walk.zn2 opened, changed and backed up after one period: this run's
  // backup.
  fs::path backedUpWalk() {
    openScene("walk.zn2");
    changeScene();
    timer->Elapse();
    const fs::path backup = dir.file("walk.bak.zn2");
    EXPECT_TRUE(fs::exists(backup)) << log.all();
    return backup;
  }

  // A scene as saved: a close asks nothing and leaves no scene.
  void expectCloseAsksNothing() {
    zntest::ModalAnswer none;
    QCloseEvent close;
    close.ignore();
    files().closing(&close);
    EXPECT_EQ(none.unexpected(), 0) << "the saved scene asks nothing";
    EXPECT_TRUE(close.isAccepted());
    EXPECT_EQ(files().GetState(), CFileHandler::NoScene);
  }

  zntest::TempDir dir;
  zntest::LogCapture log;
  // Owned by the file handler while the test runs.
  ManualTimer *timer = nullptr;
};

// The folder that the scene dialogs start in next, absolute.
std::string sceneFolder() {
  return std::string(ebGetUserPath().RelToAbs(CEBRegistry::Getstr("SceneOpenDirectory")).GetView());
}

// Takes a message box's text and presses its OK.
zntest::ModalAnswer::Handler readBox(QString &text) {
  return [&text](QWidget *modal) {
    auto *box = qobject_cast<QMessageBox *>(modal);
    ASSERT_NE(box, nullptr);
    text = box->text();
    box->button(QMessageBox::Ok)->click();
  };
}

} // namespace

TEST_F(FileHandler, TheRecentListMovesAChosenPathToTheFrontAndPushesTheLastOut) {
  struct Case {
    const char *path;
    std::array<std::string, 4> after;
  };
  const std::vector<Case> cases = {
      {"c", {"c", "a", "b", "d"}}, // the third moves to the front
      {"a", {"a", "b", "c", "d"}}, // the first stays
      {"d", {"d", "a", "b", "c"}},
      {"e", {"e", "a", "b", "c"}}, // a new path pushes d out
      {"A", {"A", "a", "b", "c"}}, // compared with case
  };
  for (const Case &c : cases) {
    setRecentList({"a", "b", "c", "d"});
    files().AddRecentFile(c.path);
    EXPECT_EQ(recentList(), c.after) << c.path;
  }
}

TEST_F(FileHandler, ChoosingARecentFileOpensItAndMovesItToTheFront) {
  const fs::path walk = openScene("walk.zn2");
  setRecentList({"/gone/a.zn2", "/gone/b.zn2", walk.string(), "/gone/d.zn2"});
  ZnContext::GetEventMgr()->Trigger("LastSceneFile3", 0);
  EXPECT_EQ(files().GetState(), CFileHandler::FileScene);
  EXPECT_EQ(files().GetPath().GetView(), walk.string());
  EXPECT_EQ(recentList(), (std::array<std::string, 4>{walk.string(), "/gone/a.zn2", "/gone/b.zn2", "/gone/d.zn2"}));
}

// The user's opens that fail: the box names the file and what the log said,
// the failed file is not listed, and the window keeps a scene (the one
// before when the file could not even be read or begins as no scene, else a
// new untitled one). An empty recent entry opens nothing and says nothing.
TEST_F(FileHandler, AFailedOpenIsToldAndLeavesAScene) {
  const fs::path walk = openScene("walk.zn2");
  const fs::path damaged =
      dir.write("damaged.zn2", "Zinkraft {\n  Type { \"Scene\" }\n  Version { \"3.0\" }\n  Node_Array {\n    Zn");
  const fs::path headless = dir.write("headless.zn2", "Zinkraft {\n  Type { \"Scene\" }\n  Node_Array {\n    Zn");
  const fs::path gone = dir.file("gone.zn2");
  struct Case {
    const char *event;
    fs::path file;
    std::string told; // empty: no box
    bool keepsScene;
  };
  const Case cases[] = {
      {"Scene_Open", damaged, "Could not load [" + damaged.string() + "]", false},
      {"LastSceneFile2", damaged, "Could not load [" + damaged.string() + "]", false},
      {"LastSceneFile2", gone, "Could not open file [" + gone.string() + "] for loading", true},
      {"LastSceneFile2", headless, "Could not load [" + headless.string() + "]", true},
      {"LastSceneFile3", "", "", true},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(files().LoadSceneFile(walk.c_str())) << log.all();
    ZnSceneNode *before = ZnContext::GetSceneNode();
    const std::array<std::string, 4> listed = {"a.zn2", c.file.string(), "", "d.zn2"};
    setRecentList(listed);
    QString told;
    zntest::ModalAnswer answer;
    if (std::string(c.event) == "Scene_Open")
      answer.then(zntest::chooseFile(c.file.string()));
    if (!c.told.empty())
      answer.then([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        told = box->text();
        box->button(QMessageBox::Ok)->click();
      });
    ZnContext::GetEventMgr()->Trigger(c.event, 0);
    EXPECT_EQ(answer.pending(), 0) << c.event << " " << c.file;
    EXPECT_EQ(answer.unexpected(), 0) << c.event << " " << c.file;
    EXPECT_TRUE(told.contains(QString::fromStdString(c.told))) << told.toStdString();
    EXPECT_EQ(recentList(), listed) << c.event << " " << c.file;
    ASSERT_NE(ZnContext::GetSceneNode(), nullptr) << c.event << " " << c.file;
    if (c.keepsScene) {
      EXPECT_EQ(ZnContext::GetSceneNode(), before);
      EXPECT_EQ(files().GetPath().GetView(), walk.string());
    } else {
      EXPECT_EQ(files().GetState(), CFileHandler::UntitledScene) << c.event;
      // The reason comes before the line that names the file.
      EXPECT_GT(told.count(QLatin1Char('\n')), 0) << told.toStdString();
    }
  }
}

TEST_F(FileHandler, OpeningThroughTheDialogRemembersTheFolderAndTheFile) {
  const fs::path walk = openScene("walk.zn2");
  files().CloseScene();
  CEBRegistry::Setstr("SceneOpenDirectory", 3, "");
  zntest::ModalAnswer answer;
  answer.then(zntest::chooseFile(walk.string()));
  ZnContext::GetEventMgr()->Trigger("Scene_Open", 0);
  EXPECT_EQ(answer.pending(), 0);
  EXPECT_EQ(files().GetState(), CFileHandler::FileScene);
  EXPECT_EQ(files().GetTitle().GetView(), "walk");
  EXPECT_EQ(recentList()[0], walk.string());
  EXPECT_EQ(std::string(ebGetUserPath().RelToAbs(CEBRegistry::Getstr("SceneOpenDirectory")).GetView()), dir.dir());
}

TEST_F(FileHandler, SaveAsAddsZn2UnlessTheNameEndsInExactlyZn2) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"walk.ZN2", "walk.ZN2.zn2"}, {"walk", "walk.zn2"}, {"run.zn2", "run.zn2"}, {"jump.", "jump..zn2"}};
  for (const auto &[typed, written] : cases) {
    ASSERT_TRUE(files().NewScene());
    changeScene();
    zntest::ModalAnswer answer;
    answer.then(zntest::chooseFile(dir.file(typed).string()));
    EXPECT_TRUE(files().SaveScene()) << typed << log.all();
    EXPECT_EQ(answer.unexpected(), 0);
    EXPECT_TRUE(fs::exists(dir.file(written))) << typed;
    EXPECT_EQ(files().GetPath().GetView(), dir.file(written).string());
    EXPECT_EQ(files().GetState(), CFileHandler::FileScene);
    EXPECT_FALSE(isDirty());
    EXPECT_EQ(recentList()[0], dir.file(written).string());
  }
  // The saved files are scenes.
  EXPECT_TRUE(files().LoadSceneFile(dir.file("walk.ZN2.zn2").c_str())) << log.all();
}

TEST_F(FileHandler, SaveAsOverAnExistingFileAsksAndCancelLeavesTheFile) {
  const fs::path other = dir.write("other.zn2", "someone else's");
  ASSERT_TRUE(files().NewScene());
  {
    zntest::ModalAnswer answer;
    answer.then(zntest::chooseFile(other.string())).then([&](QWidget *modal) {
      auto *box = qobject_cast<QMessageBox *>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), QString::fromStdString("Overwrite " + other.string() + " ?"));
      box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_FALSE(files().SaveSceneAs());
    EXPECT_EQ(answer.pending(), 0);
  }
  EXPECT_EQ(zntest::readFile(other), "someone else's");
  EXPECT_EQ(files().GetState(), CFileHandler::UntitledScene);

  zntest::ModalAnswer answer;
  answer.then(zntest::chooseFile(other.string())).then(zntest::pressButton(QMessageBox::Ok));
  EXPECT_TRUE(files().SaveSceneAs());
  EXPECT_NE(zntest::readFile(other), "someone else's");
  EXPECT_EQ(files().GetState(), CFileHandler::FileScene);
}

TEST_F(FileHandler, CancelAtSaveChangesKeepsSceneNameAndState) {
  const fs::path walk = openScene("walk.zn2");
  const fs::path run = dir.file("run.zn2");
  fs::copy_file(walk, run);
  changeScene();
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  for (const char *event : {"Scene_New", "Scene_Close", "Scene_Open"}) {
    zntest::ModalAnswer answer;
    if (std::string(event) == "Scene_Open")
      answer.then(zntest::chooseFile(run.string()));
    answer.then(answerSaveChanges(QMessageBox::Cancel));
    ZnContext::GetEventMgr()->Trigger(event, 0);
    EXPECT_EQ(answer.pending(), 0) << event;
    EXPECT_EQ(ZnContext::GetSceneNode(), scene) << event;
    EXPECT_EQ(files().GetPath().GetView(), walk.string());
    EXPECT_EQ(files().GetTitle().GetView(), "walk");
    EXPECT_EQ(files().GetState(), CFileHandler::FileScene);
    EXPECT_TRUE(isDirty());
  }
  // Only a file that opened is listed.
  EXPECT_EQ(recentList()[0], "");

  // A refused close keeps the main window open.
  QCloseEvent close;
  {
    zntest::ModalAnswer answer;
    answer.then(zntest::pressButton(QMessageBox::Cancel));
    files().closing(&close);
  }
  EXPECT_FALSE(close.isAccepted());

  // Yes saves to the scene's file, then the close goes on.
  const std::string name(scene->GetName().GetView());
  zntest::ModalAnswer answer;
  answer.then(zntest::pressButton(QMessageBox::Yes));
  EXPECT_TRUE(files().CloseScene());
  EXPECT_EQ(files().GetState(), CFileHandler::NoScene);
  EXPECT_NE(zntest::readFile(walk).find("Name { \"" + name + "\" }"), std::string::npos) << "the renamed scene was written";
}

// Playback stops before "Save changes?" (whose event loop would play on)
// whatever the answer, and before the box of a file that cannot be opened.
TEST_F(FileHandler, CloseNewAndOpenStopPlaybackBeforeTheQuestion) {
  struct Case {
    const char *event;
    const char *file; // chosen to open, or the recent file
    int answer;       // to "Save changes?"; 0: the failure's box comes instead
    const char *title; // after the command; empty: no scene
  };
  const Case cases[] = {
      {"Scene_Close", "", QMessageBox::No, ""},  {"Scene_Close", "", QMessageBox::Cancel, "walk"},
      {"Scene_New", "", QMessageBox::No, "Untitled"},    {"Scene_Open", "run.zn2", QMessageBox::No, "run"},
      {"Scene_Open", "run.zn2", QMessageBox::Cancel, "walk"}, {"LastSceneFile1", "gone.zn2", 0, "walk"},
  };
  ZnPlayMgr *player = ZnContext::GetPlayMgr();
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.event) + " " + c.file + " " + std::to_string(c.answer));
    const fs::path walk = openScene("walk.zn2");
    fs::copy_file(walk, dir.file("run.zn2"), fs::copy_options::overwrite_existing);
    changeScene();
    player->Play();
    bool playingAtBox = true;
    zntest::ModalAnswer answer;
    if (std::string(c.event) == "Scene_Open")
      answer.then(zntest::chooseFile(dir.file(c.file).string()));
    else if (*c.file)
      setRecentList({dir.file(c.file).string(), "", "", ""});
    const zntest::ModalAnswer::Handler reply =
        c.answer ? answerSaveChanges(c.answer) : zntest::pressButton(QMessageBox::Ok);
    answer.then([&](QWidget *box) {
      playingAtBox = player->IsPlaying();
      reply(box);
    });
    ZnContext::GetEventMgr()->Trigger(c.event, 0);
    EXPECT_EQ(answer.pending(), 0);
    EXPECT_FALSE(playingAtBox);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(ZnContext::GetSceneNode() != nullptr, *c.title != '\0');
    EXPECT_EQ(files().GetTitle().GetView(), c.title);
    player->Stop();
    ZnContext::GetHistory()->ClearDirty();
  }
}

// Undone back to the step that was saved, the scene is as saved: closing
// asks nothing. Redone, it is changed again and closing asks.
TEST_F(FileHandler, UndoBackToTheSavedStepLeavesNothingToSave) {
  openScene("walk.zn2");
  changeScene();
  ASSERT_TRUE(files().SaveScene()) << log.all();
  changeScene();
  ZnHistory *history = ZnContext::GetHistory();
  history->Undo();
  EXPECT_FALSE(isDirty());
  history->Redo();
  EXPECT_TRUE(isDirty());
  {
    zntest::ModalAnswer answer;
    answer.then(answerSaveChanges(QMessageBox::Cancel));
    QCloseEvent close;
    files().closing(&close);
    EXPECT_EQ(answer.pending(), 0) << "the changed scene asks";
    EXPECT_FALSE(close.isAccepted());
  }
  history->Undo();
  EXPECT_FALSE(isDirty());
  expectCloseAsksNothing();
}

TEST_F(FileHandler, AFailedSaveKeepsTheOldFileByteForByteAndTheSceneChanged) {
  const fs::path walk = openScene("walk.zn2");
  const std::string before = zntest::readFile(walk);
  ASSERT_GT(before.size(), 512u);
  changeScene();
  const std::string fragment(ebGetFragmentPath().GetBaseDirectory().GetView());
  // As root no permission stops a write; a file-size limit does.
  const int result = zntest::runInChild([&] {
    zntest::limitFileSize(512);
    int bits = 0;
    if (!files().SaveSceneFile(dir.file("sub/../walk.zn2").c_str()))
      bits |= 1;
    if (ZnContext::GetHistory()->IsDirty())
      bits |= 2;
    if (std::string(ebGetFragmentPath().GetBaseDirectory().GetView()) == fragment)
      bits |= 4;
    if (files().GetState() == CFileHandler::FileScene && files().GetPath().GetView() == walk.string())
      bits |= 8;
    return bits;
  });
  EXPECT_EQ(result, 1 | 2 | 4 | 8);
  EXPECT_EQ(zntest::readFile(walk), before);
  std::vector<std::string> left;
  for (const auto &entry : fs::directory_iterator(dir.path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"walk.zn2"}) << "no temporary stays";
}

// The box says why the system refused the save. As root no permission
// refuses; a folder where no file can be made (the kernel's /sys, read-only
// in some containers) does.
TEST_F(FileHandler, AUsersFailedSaveSaysSoAndWhy) {
  const fs::path file = dir.write("notes.txt", "x");
  struct Case {
    std::string target;
    std::vector<std::string> reasons; // one of them, as the system words it
  };
  const Case cases[] = {{dir.file("missing/walk.zn2").string(), {"No such file or directory"}},
                        {(file / "walk.zn2").string(), {"Not a directory"}},
                        {"/sys/walk.zn2", {"Permission denied", "Read-only file system"}}};
  ASSERT_TRUE(files().NewScene());
  changeScene();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.target);
    log.clear();
    QString shown;
    zntest::ModalAnswer answer;
    answer.then(zntest::chooseFile(c.target)).then(readBox(shown));
    EXPECT_FALSE(files().SaveSceneAs());
    EXPECT_EQ(answer.pending(), 0);
    const std::string told = shown.toStdString();
    EXPECT_TRUE(std::any_of(c.reasons.begin(), c.reasons.end(),
                            [&](const std::string &why) { return told == "Could not save [" + c.target + "]: " + why; }))
        << told;
    EXPECT_TRUE(log.contains("Could not open file [" + c.target + "] for saving")) << log.all();
    EXPECT_TRUE(log.contains(told)) << log.all();
    EXPECT_TRUE(isDirty());
    EXPECT_EQ(files().GetState(), CFileHandler::UntitledScene);
    EXPECT_EQ(sceneFolder(), dir.dir()) << "the next dialog starts where this one did";
  }
}

// After a save the scene is as saved: nothing to save, and a close asks
// nothing. Save As names the folder the next dialog starts in.
TEST_F(FileHandler, ASavedSceneIsUnchangedAndClosesWithoutAQuestion) {
  fs::create_directory(dir.file("shots"));
  const fs::path walk = dir.file("walk.zn2");
  struct Case {
    bool untitled; // else walk.zn2 is open and saved to itself
    std::string folder;
  };
  const Case cases[] = {{true, dir.dir() + "shots/"}, {false, dir.dir()}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.untitled ? "untitled" : "walk.zn2");
    if (c.untitled)
      ASSERT_TRUE(files().NewScene());
    else
      openScene("walk.zn2");
    changeScene();
    {
      zntest::ModalAnswer answer;
      if (c.untitled)
        answer.then(zntest::chooseFile(dir.file("shots/shot.zn2").string()));
      ASSERT_TRUE(files().SaveScene()) << log.all();
      EXPECT_EQ(answer.pending(), 0);
    }
    EXPECT_FALSE(ZnContext::GetHistory()->IsDirty());
    EXPECT_EQ(sceneFolder(), c.folder);
    expectCloseAsksNothing();
    // A scene left changed would ask the next case's open, unanswered.
    ZnContext::GetHistory()->ClearDirty();
    CEBRegistry::Setstr("SceneOpenDirectory", 3, CEBString(dir.dir().c_str()));
  }
}

// A file that is no scene file of a version read is told with the reader's
// reason, before the line naming the file.
TEST_F(FileHandler, AnUnreadableSceneFileIsToldWithWhy) {
  struct Case {
    const char *name;
    std::string text, reason;
  };
  const Case cases[] = {
      {"empty.zn2", "", "it does not begin with a node [Zinkraft]"},
      {"garbage.zn2", "\x01\x02{{{ }\xff", "it does not begin with a node [Zinkraft]"},
      {"later.zn2", "Zinkraft {\r\n  Type { \"Scene\" }\r\n  Version { \"4.0\" }\r\n}\r\n",
       "its version is [4.0], where 2.0 and 3.0 are read and 1.0 opens through its importer"},
      {"tree.zn2", "Zinkraft {\r\n  Type { \"Resource\" }\r\n  Version { \"3.0\" }\r\n}\r\n",
       "its type is [Resource], not [Scene]"},
  };
  for (const Case &c : cases) {
    const fs::path file = dir.write(c.name, c.text);
    QString told;
    zntest::ModalAnswer answer;
    answer.then(readBox(told));
    EXPECT_FALSE(files().OpenSceneFile(file.c_str()));
    EXPECT_EQ(answer.pending(), 0) << c.name;
    const std::string shown = told.toStdString();
    const auto why = shown.find("Not a readable scene file: " + c.reason);
    EXPECT_NE(why, std::string::npos) << shown;
    EXPECT_GT(shown.find("Could not load [" + file.string() + "]"), why) << shown;
  }
}

TEST_F(FileHandler, ANameEndingInADotIsSavedAsASceneNotThroughAnExporterWithoutExtension) {
  ASSERT_TRUE(files().NewScene());
  const fs::path path = dir.file("walk.");
  ASSERT_TRUE(files().SaveSceneFile(path.c_str())) << log.all();
  EXPECT_EQ(zntest::readFile(path).rfind("Zinkraft {", 0), 0u);
  EXPECT_TRUE(files().LoadSceneFile(path.c_str())) << log.all();
}

// A plug-in's format: offered in the dialogs, its files open untitled, and a
// name with its extension (in any case) is written by its exporter.
TEST_F(FileHandler, APluginsFormatOpensUntitledAndItsExtensionSavesThroughItsExporter) {
  ASSERT_TRUE(registerTestSceneLoader());
  TestSceneLoader::Calls().clear();
  const fs::path shot = dir.write("shot.tsc", "scene");
  {
    zntest::ModalAnswer answer;
    answer.then([](QWidget *modal) {
      auto *dialog = qobject_cast<QFileDialog *>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_TRUE(dialog->nameFilters().contains("Test scenes (*.tsc)"))
          << dialog->nameFilters().join("; ").toStdString();
      EXPECT_EQ(dialog->selectedNameFilter(), "Zinkraft 2 scene files (*.zn2)");
      zntest::chooseFile(dialog->directory().filePath("shot.tsc").toStdString())(modal);
    });
    ZnContext::GetEventMgr()->Trigger("Scene_Open", 0);
    EXPECT_EQ(answer.pending(), 0);
  }
  EXPECT_EQ(TestSceneLoader::Calls(), std::vector<std::string>{"load " + shot.string()});
  EXPECT_EQ(files().GetState(), CFileHandler::UntitledScene);
  EXPECT_EQ(files().GetTitle().GetView(), "Untitled");
  {
    // Untitled: the next save asks for a name.
    zntest::ModalAnswer answer;
    answer.then([](QWidget *modal) {
      auto *dialog = qobject_cast<QFileDialog *>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Save scene");
      dialog->reject();
    });
    EXPECT_FALSE(files().SaveScene());
    EXPECT_EQ(answer.pending(), 0);
  }

  const fs::path exported = dir.file("out.TSC");
  ASSERT_TRUE(files().SaveSceneFile(exported.c_str())) << log.all();
  EXPECT_EQ(TestSceneLoader::Calls().back(), "save " + exported.string());
  EXPECT_EQ(zntest::readFile(exported), "exported");
  EXPECT_EQ(files().GetState(), CFileHandler::FileScene);
  EXPECT_EQ(files().GetTitle().GetView(), "out");

  // A file the importer refuses leaves no scene, without a message of the
  // handler's.
  const fs::path broken = dir.write("broken.tsc", "not a scene");
  log.clear();
  EXPECT_FALSE(files().LoadSceneFile(broken.c_str()));
  EXPECT_EQ(files().GetState(), CFileHandler::NoScene);
  EXPECT_FALSE(log.contains("Could not load [" + broken.string() + "]")) << log.all();
}

TEST_F(FileHandler, AFileWhoseFirstRootIsNoSceneIsRefusedAndLeavesNothingAlive) {
  ASSERT_TRUE(files().NewScene());
  const fs::path scene = dir.file("scene.zn2");
  ASSERT_TRUE(files().SaveSceneFile(scene.c_str()));
  files().CloseScene();
  const int32_t nodesBefore = ZnNode::GetArray()->GetSize();
  // The scene's first root named as a plain node's: a transform node first.
  std::string text = zntest::readFile(scene);
  const auto roots = text.find("Node_Root_Array");
  ASSERT_NE(roots, std::string::npos);
  const fs::path odd = dir.write("odd.zn2", text.substr(0, roots) + "Node_Root_Array { 0, }\r\n}\r\n");
  EXPECT_FALSE(files().LoadSceneFile(odd.c_str()));
  EXPECT_EQ(ZnContext::GetSceneNode(), nullptr);
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), nodesBefore);
  EXPECT_TRUE(log.contains("Could not load [" + odd.string() + "]"));
}

// A file whose tree fails after the scene and some nodes were made (two
// nodes of one name read as one, the tree naming the second): over an open
// scene, the load is refused, everything it made is released, and the next
// scene opens.
TEST_F(FileHandler, AFileWhoseTreeFailsHalfWayIsRefusedOverAnOpenSceneAndLeavesNothingAlive) {
  const int32_t nodesNone = ZnNode::GetArray()->GetSize();
  openScene("open.zn2");
  const int32_t nodesOpen = ZnNode::GetArray()->GetSize();
  const fs::path hostile = fs::absolute(zntest::dataDir() / "HostileTree.zn2");
  EXPECT_FALSE(files().LoadSceneFile(hostile.c_str()));
  EXPECT_TRUE(log.contains("Invalid child reference to non-existing node [Node (2)]")) << log.all();
  EXPECT_TRUE(log.contains("Could not load [" + hostile.string() + "]"));
  EXPECT_EQ(ZnContext::GetSceneNode(), nullptr);
  EXPECT_EQ(files().GetState(), uint32_t(CFileHandler::NoScene));
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), nodesNone);
  const fs::path again = openScene("again.zn2");
  EXPECT_EQ(files().GetPath().GetView(), again.string());
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), nodesOpen);
}

TEST_F(FileHandler, AChangedSceneIsBackedUpAfterThePeriodAndASaveDeletesTheBackup) {
  const fs::path walk = openScene("walk.zn2");
  const fs::path backup = dir.file("walk.bak.zn2");
  EXPECT_EQ(timer->period, 300000);
  timer->Elapse();
  EXPECT_FALSE(fs::exists(backup)) << "unchanged: never";
  EXPECT_EQ(timer->period, 300000) << "the timer keeps running";

  changeScene();
  timer->Elapse();
  ASSERT_TRUE(fs::exists(backup)) << log.all();
  EXPECT_EQ(files().GetBackupPath(), backup.string());
  EXPECT_EQ(timer->period, 300000);
  // The backup leaves the scene changed and its folder where it was.
  EXPECT_TRUE(isDirty());
  EXPECT_EQ(std::string(ebGetFragmentPath().GetBaseDirectory().GetView()), dir.dir());

  const int starts = timer->starts;
  ASSERT_TRUE(files().SaveScene());
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_FALSE(isDirty());
  EXPECT_TRUE(fs::exists(walk));
  EXPECT_EQ(timer->starts, starts + 1) << "a full period again";
  EXPECT_EQ(timer->period, 300000);
}

TEST_F(FileHandler, ThePeriodIsTheKeysValueAndAtLeastASecond) {
  openScene("walk.zn2");
  struct Case {
    uint32_t key;
    int period;
  };
  for (const Case &c : {Case{0, 1000}, Case{1, 1000}, Case{999, 1000}, Case{1000, 1000}, Case{1001, 1001},
                        Case{300000, 300000}, Case{0xFFFFFFFFu, INT_MAX}}) {
    CEBRegistry::Setu32("AutoSaveTime", 3, c.key);
    files().StartAutoSave();
    EXPECT_EQ(timer->period, c.period) << c.key;
    // After a backup the timer goes on with the same period.
    changeScene();
    timer->Elapse();
    EXPECT_EQ(timer->period, c.period) << c.key;
  }
  EXPECT_TRUE(fs::exists(dir.file("walk.bak.zn2")));
}

// The program's own timer, on the real clock: the backup comes within a
// generous deadline of its one-second period.
TEST_F(FileHandler, TheProgramsTimerBacksUpAChangedScene) {
  files().SetAutoSaveTimer(nullptr);
  CEBRegistry::Setu32("AutoSaveTime", 3, 1000);
  openScene("walk.zn2");
  changeScene();
  const fs::path backup = dir.file("walk.bak.zn2");
  EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(backup); }, 20000)) << log.all();
}

TEST_F(FileHandler, AnotherRunsBackupSurvivesAndThisRunWritesBesideIt) {
  openScene("walk.zn2");
  const fs::path theirs = dir.write("walk.bak.zn2", "another run's backup");
  changeScene();
  timer->Elapse();
  const fs::path ours = dir.file("walk.bak2.zn2");
  ASSERT_TRUE(fs::exists(ours)) << log.all();

  // A file put over our backup is no longer ours: the next backup goes
  // elsewhere and that file stays.
  fs::remove(ours);
  dir.write("walk.bak2.zn2", "put here by hand");
  changeScene();
  timer->Elapse();
  EXPECT_TRUE(fs::exists(dir.file("walk.bak3.zn2")));

  files().Shutdown();
  files().Connect();
  EXPECT_FALSE(fs::exists(dir.file("walk.bak3.zn2")));
  EXPECT_EQ(zntest::readFile(theirs), "another run's backup");
  EXPECT_EQ(zntest::readFile(ours), "put here by hand");
}

TEST_F(FileHandler, TheLastBackupNameIsTriedAndWhenItIsTakenTooTheBackupSaysSo) {
  openScene("walk.zn2");
  dir.write("walk.bak.zn2", "taken");
  for (int n = 2; n <= 9998; ++n)
    std::ofstream(dir.file("walk.bak" + std::to_string(n) + ".zn2"));
  changeScene();
  timer->Elapse();
  const fs::path last = dir.file("walk.bak9999.zn2");
  ASSERT_TRUE(fs::exists(last)) << log.all();
  EXPECT_EQ(files().GetBackupPath(), last.string());

  dir.write("walk.bak9999.zn2", "put here by hand");
  changeScene();
  timer->Elapse();
  EXPECT_TRUE(log.contains("Could not save [" + dir.file("walk.bak.zn2").string() + "]: every backup name is taken"))
      << log.all();
  EXPECT_EQ(zntest::readFile(dir.file("walk.bak.zn2")), "taken");
  EXPECT_EQ(zntest::readFile(last), "put here by hand");
}

TEST_F(FileHandler, OpeningThisRunsBackupDoesNotDeleteIt) {
  const fs::path backup = backedUpWalk();
  ASSERT_TRUE(fs::exists(backup));
  zntest::ModalAnswer answer;
  answer.then(zntest::pressButton(QMessageBox::No));
  EXPECT_TRUE(files().LoadSceneFile(backup.c_str())) << log.all();
  EXPECT_TRUE(fs::exists(backup));
  EXPECT_EQ(files().GetTitle().GetView(), "walk.bak");
}

// A new user's first backup goes to the user's own folder, which does not
// exist yet: it is made, for the user alone. A backup that cannot be written
// is told in a box once, not at every tick.
TEST_F(FileHandler, AFirstBackupMakesTheUsersFolderAndAFailedOneIsToldOnce) {
  const CEBString userBefore = ebGetUserPath().GetBaseDirectory();
  CEBRegistry::Clear("SceneOpenDirectory", 3);
  const fs::path fresh = dir.file("config/Zinkraft/");
  ebGetUserPath().SetBaseDirectory(fresh.c_str());
  openScene("walk.zn2");
  changeScene();
  timer->Elapse();
  EXPECT_TRUE(fs::exists(fresh / "walk.bak.zn2")) << log.all();
  for (const fs::path &made : {dir.file("config"), dir.file("config/Zinkraft")})
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;

  // No folder can be made there, not even by root.
  const std::string nowhere = "/proc/zinkraft-no-folder/";
  ebGetUserPath().SetBaseDirectory(nowhere.c_str());
  const auto boxes = [] {
    std::vector<QMessageBox *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
        shown.push_back(box);
    return shown;
  };
  // Boxes other tests of this run left open are not this one's.
  const std::vector<QMessageBox *> before = boxes();
  for (int tick = 0; tick < 3; ++tick) {
    changeScene();
    timer->Elapse();
  }
  std::vector<QMessageBox *> told = boxes();
  std::erase_if(told, [&](QMessageBox *box) { return std::ranges::find(before, box) != before.end(); });
  ASSERT_EQ(told.size(), 1u) << log.all();
  EXPECT_TRUE(told[0]->text().contains(QString::fromStdString("[" + nowhere + "walk.bak.zn2]")))
      << told[0]->text().toStdString();
  told[0]->close();
  ebGetUserPath().SetBaseDirectory(userBefore);
}

// Where the file dialogs start: a stored folder, absolute or (stored by an
// earlier run) relative to its base; without one, the saved scene's folder,
// else the user's home, never the program's own folder.
TEST_F(FileHandler, DialogsStartInTheStoredFolderTheSavedScenesOrHome) {
  const char *homeBefore = std::getenv("HOME");
  const std::string oldHome = homeBefore ? homeBefore : "";
  setenv("HOME", dir.file("home").c_str(), 1);
  const std::string home = dir.file("home").string() + "/";
  const std::string user(ebGetUserPath().GetBaseDirectory().GetView());
  struct Case {
    const char *key;
    bool withScene;
    const char *stored; // null: none
    bool saved;
    std::string start;
  };
  const std::string above = "../../../../../../../../../../../../../../../../art/";
  const Case cases[] = {
      {"SceneOpenDirectory", false, nullptr, false, home},
      {"SceneOpenDirectory", false, nullptr, true, dir.dir()},
      {"SceneOpenDirectory", false, "../art/", true, fs::path(user).parent_path().parent_path().string() + "/art/"},
      {"SceneOpenDirectory", false, "/srv/art/", false, "/srv/art/"},
      {"ShaderOpenDirectory", true, nullptr, false, home},
      {"ShaderOpenDirectory", true, nullptr, true, dir.dir()},
      {"SoundOpenDirectory", true, "noise/", true, dir.dir() + "noise/"},
      {"ResourceOpenDirectory", true, above.c_str(), true, dir.dir()},
  };
  for (const Case &c : cases) {
    if (c.saved)
      openScene("walk.zn2");
    else
      ASSERT_TRUE(files().NewScene());
    CEBRegistry::Clear(c.key, 0);
    c.stored ? CEBRegistry::Setstr(c.key, 3, c.stored) : CEBRegistry::Clear(c.key, 3);
    EXPECT_EQ(files().GetDialogFolder(c.key, c.withScene).toStdString(), c.start)
        << c.key << " " << (c.stored ? c.stored : "none") << (c.saved ? " saved" : " untitled");
    CEBRegistry::Clear(c.key, 3);
  }
  CEBRegistry::Setstr("SceneOpenDirectory", 3, CEBString(dir.dir().c_str()));
  setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(FileHandler, AHeldKeyRetriesTheBackupEveryTwoSecondsUntilItIsLetGo) {
  CKeyStateFilter keys;
  QWidget target;
  target.show();
  CEBRegistry::Setu32("AutoSaveTime", 3, 60000);
  openScene("walk.zn2");
  changeScene();
  const fs::path backup = dir.file("walk.bak.zn2");

  QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  QApplication::sendEvent(&target, &press);
  ASSERT_TRUE(CKeyStateFilter::AnyHeld());
  for (int tick = 0; tick < 2; ++tick) {
    timer->Elapse();
    EXPECT_FALSE(fs::exists(backup)) << "not while a key is held";
    EXPECT_EQ(timer->period, 2000);
  }
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(&target, &release);
  timer->Elapse();
  EXPECT_TRUE(fs::exists(backup));
  EXPECT_EQ(timer->period, 60000) << "back to the full period";
}

TEST_F(FileHandler, TurningAutosaveOffDeletesTheBackupAndOnStartsItAgain) {
  const fs::path backup = backedUpWalk();
  ASSERT_TRUE(fs::exists(backup));
  CEBRegistry::Setb("AutoSaveEnabled", 3, false);
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_EQ(timer->period, 0);
  CEBRegistry::Setb("AutoSaveEnabled", 3, true);
  EXPECT_EQ(timer->period, 300000);
  timer->Elapse();
  EXPECT_TRUE(fs::exists(backup));
}

TEST_F(FileHandler, AfterShutdownEventsAndTheAutosaveKeyReachItNoMore) {
  openScene("walk.zn2");
  files().Shutdown();
  ZnContext::GetEventMgr()->Trigger("Scene_Close", 0);
  EXPECT_EQ(files().GetState(), CFileHandler::FileScene);
  CEBRegistry::Setb("AutoSaveEnabled", 3, false);
  CEBRegistry::Setb("AutoSaveEnabled", 3, true);
  files().Connect();
  ZnContext::GetEventMgr()->Trigger("Scene_Close", 0);
  EXPECT_EQ(files().GetState(), CFileHandler::NoScene);
}

TEST_F(FileHandler, AResourceFileJoinsTheResourcesNamedAfterTheFile) {
  ASSERT_TRUE(files().NewScene());
  const fs::path path = dir.file("tree.final.znr");
  ASSERT_NO_FATAL_FAILURE(writeResourceFile(path));
  ZnResourceMgr *resources = ZnContext::GetResourceMgr();
  const int32_t before = resources->GetArray()->GetSize();
  ASSERT_TRUE(files().LoadResourceFile(path.c_str())) << log.all();
  ASSERT_EQ(resources->GetArray()->GetSize(), before + 1);
  ZnResource *loaded = resources->GetArray()->GetLast();
  EXPECT_EQ(loaded->GetName().GetView(), "tree.final");
  EXPECT_EQ(loaded->GetPathName().GetView(), path.string());
  EXPECT_EQ(loaded->GetType(), 2u);

  const fs::path missing = dir.file("missing.znr");
  EXPECT_FALSE(files().LoadResourceFile(missing.c_str()));
  EXPECT_TRUE(log.contains("Could not open file [" + missing.string() + "] for loading"));
  for (const char *text : {"", "Zinkraft {", "Zinkraft { Type { \"Scene\" } }", "\x01\x02{{{"}) {
    const fs::path bad = dir.write("bad.znr", text);
    EXPECT_FALSE(files().LoadResourceFile(bad.c_str())) << text;
  }
  EXPECT_EQ(resources->GetArray()->GetSize(), before + 1);
  resources->Delete(loaded);
}

// A save killed at any moment leaves the old file or the new one, whole; a
// temporary it leaves behind does not stop the next save.
TEST_F(FileHandler, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  // No autosave timer in the children.
  CEBRegistry::Setb("AutoSaveEnabled", 3, false);
  const fs::path walk = dir.file("walk.zn2");
  ASSERT_TRUE(files().NewScene()) << log.all();
  const auto version = [](const char *name) {
    ZnContext::GetSceneNode()->SetName(name);
    return std::string(name);
  };
  std::array<std::string, 2> versions;
  for (std::size_t i = 0; i < versions.size(); ++i) {
    version(i == 0 ? "Version A" : "Version B");
    ASSERT_TRUE(files().SaveSceneFile(walk.c_str())) << log.all();
    versions[i] = zntest::readFile(walk);
  }
  ASSERT_NE(versions[0], versions[1]);

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(0, 20000);
  std::array<int, 2> seen{};
  std::size_t temporaries = 0;
  for (int kill = 0; kill < 20; ++kill) {
    const int pid = zntest::startChild([&] {
      for (int n = 0;; ++n) {
        version(n % 2 == 0 ? "Version A" : "Version B");
        if (!files().SaveSceneFile(walk.c_str()))
          return 1;
      }
    });
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(pid, SIGKILL);
    ASSERT_EQ(zntest::waitChild(pid), -SIGKILL) << "a save failed in the child, kill " << kill;

    const std::string now = zntest::readFile(walk);
    const auto which = std::find(versions.begin(), versions.end(), now);
    ASSERT_NE(which, versions.end()) << "kill " << kill << ": " << now.size() << " bytes";
    ++seen[std::size_t(which - versions.begin())];
    temporaries = 0;
    for (const auto &entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name == "walk.zn2")
        continue;
      ++temporaries;
      EXPECT_TRUE(name.starts_with("walk.zn2.") && name.ends_with(".tmp")) << name;
    }
  }
  EXPECT_GT(seen[0] + seen[1], 0);
  // The file reads as a scene, and a save goes on beside what the kills left.
  EXPECT_TRUE(files().LoadSceneFile(walk.c_str())) << log.all();
  version("Version C");
  EXPECT_TRUE(files().SaveSceneFile(walk.c_str())) << log.all();
  EXPECT_TRUE(files().LoadSceneFile(walk.c_str())) << log.all();
  EXPECT_EQ(ZnContext::GetSceneNode()->GetName().GetView(), "Version C");
  RecordProperty("temporaries_left", int(temporaries));
}

TEST_F(FileHandler, AVersion10SceneOpensUntitledThroughItsImporterAndTheNextSaveAsksForAName) {
  const fs::path old = dir.write("old.zn2", "Zinkraft {\r\n  Type { \"Scene\" }\r\n  Version { \"1.0\" }\r\n"
                                            "  Resources {\r\n  }\r\n  ZnSceneNode {\r\n    Name { \"Old\" }\r\n"
                                            "    Flags { 0 }\r\n    ZnLayerNode {\r\n      Name { \"Layer\" }\r\n"
                                            "      Flags { 0 }\r\n    }\r\n  }\r\n}\r\n");
  ASSERT_TRUE(files().LoadSceneFile(old.c_str())) << log.all();
  EXPECT_EQ(files().GetState(), CFileHandler::UntitledScene);
  // Named as a new scene: the window's title names no scene without one.
  EXPECT_EQ(files().GetTitle().GetView(), "Untitled");
  ASSERT_NE(ZnContext::GetSceneNode(), nullptr);
  EXPECT_EQ(ZnContext::GetSceneNode()->GetName().GetView(), "Old");
  zntest::ModalAnswer answer;
  answer.then([](QWidget *modal) {
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Save scene");
    dialog->reject();
  });
  EXPECT_FALSE(files().SaveScene());
  EXPECT_EQ(answer.pending(), 0);
}
