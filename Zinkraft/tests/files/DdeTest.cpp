// Files handed to the running program through its local socket: the execute
// text and what it opens, the queue that waits for running file commands,
// the limits of a connection and the socket of another run.

#include "CFileHandler.h"
#include "SceneFileTests.h"
#include "platform/CDdeService.h"

#include "kit/LogCapture.h"
#include "kit/ModalAnswer.h"
#include "kit/TempDir.h"

#include "CUISceneRequest.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnResource.h"
#include "ZnResourceMgr.h"
#include "ZnSceneNode.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <sys/socket.h>
#include <utility>
#include <vector>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Lets the GUI thread run until the condition holds or the time is up.
bool pumpUntil(const std::function<bool()> &done, int milliseconds = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > milliseconds)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

void pumpFor(int milliseconds) { pumpUntil([] { return false; }, milliseconds); }

struct Reply {
  std::string bytes;
  bool closed = false;
};

// Connects as a desktop would, sends the bytes and collects the answer until
// the program closes the connection.
Reply exchange(const QByteArray &bytes, int milliseconds = 5000) {
  QLocalSocket socket;
  socket.connectToServer(CDdeService::ServerPath());
  EXPECT_TRUE(socket.waitForConnected(1000)) << socket.errorString().toStdString();
  socket.write(bytes);
  socket.flush();
  Reply reply;
  pumpUntil(
      [&] {
        reply.bytes += socket.readAll().toStdString();
        return socket.state() == QLocalSocket::UnconnectedState;
      },
      milliseconds);
  reply.closed = socket.state() == QLocalSocket::UnconnectedState;
  return reply;
}

QByteArray withNul(const std::string &text) { return QByteArray(text.c_str(), qsizetype(text.size() + 1)); }

// The program's main window while a render draws the scene: it takes every
// scene request, as the render does, and runs the commands once it ends.
class RenderingMain : public QMainWindow {
public:
  RenderingMain() { setObjectName(QStringLiteral("Main")); }

  bool event(QEvent *event) override {
    if (!m_Rendering || event->type() != CUISceneRequest::Type())
      return QMainWindow::event(event);
    auto *request = static_cast<CUISceneRequest *>(event);
    stopAsked = stopAsked || request->Stops();
    m_Commands.push_back(request->Take());
    return true;
  }

  void End() {
    m_Rendering = false;
    for (std::function<void()> &command : std::exchange(m_Commands, {}))
      QTimer::singleShot(0, this, std::move(command));
  }

  bool Waiting() const { return !m_Commands.empty(); }

  bool stopAsked = false;

private:
  bool m_Rendering = true;
  std::vector<std::function<void()>> m_Commands;
};

class Dde : public ::testing::Test {
protected:
  void SetUp() override {
    ZnContext::GetHistory()->ClearDirty();
    files().CloseScene();
    setRecentList({"a", "b", "c", "d"});
    ASSERT_TRUE(service.Start()) << log.all();
  }

  void TearDown() override {
    service.Stop();
    ZnContext::GetHistory()->ClearDirty();
    files().CloseScene();
  }

  // A scene file "name" written from the template; the template stays open.
  fs::path sceneFile(const std::string &name) {
    const fs::path path = dir.file(name);
    EXPECT_TRUE(files().NewScene()) << log.all();
    EXPECT_TRUE(files().SaveSceneFile(path.c_str())) << log.all();
    return path;
  }

  // A resource file "name" holding the open scene's tree.
  fs::path resourceFile(const std::string &name) {
    const fs::path path = dir.file(name);
    writeResourceFile(path);
    return path;
  }

  // Scenes run, jump and walk; walk is open and changed, so that the next
  // file command asks "Save changes?".
  struct Scenes {
    fs::path run, jump, walk;
  };
  Scenes changedWalk() {
    Scenes scenes{sceneFile("run.zn2"), sceneFile("jump.zn2"), sceneFile("walk.zn2")};
    EXPECT_TRUE(files().LoadSceneFile(scenes.walk.c_str()));
    changeScene();
    return scenes;
  }

  // Answers "Save changes?" with No after handing the paths over while it
  // is up: each text is acknowledged at once and none runs under it.
  std::function<void(QWidget *)> handOverThenNo(std::vector<fs::path> paths, fs::path stillOpen) {
    return [this, paths = std::move(paths), stillOpen = std::move(stillOpen)](QWidget *modal) {
      for (const fs::path &path : paths)
        EXPECT_EQ(exchange(withNul(CDdeService::OpenText(path.string()))).bytes, "ACK") << path;
      pumpFor(300);
      EXPECT_EQ(openPath(), stillOpen.string());
      qobject_cast<QMessageBox *>(modal)->button(QMessageBox::No)->click();
    };
  }

  std::string openPath() const { return std::string(files().GetPath().GetView()); }

  CDdeService service;
  zntest::TempDir dir;
  zntest::LogCapture log;
};

} // namespace

TEST_F(Dde, ASecondStartsOpenTextOpensTheSceneAfterSaveChangesAndLeavesTheRecentList) {
  const fs::path run = sceneFile("run.zn2");
  const fs::path walk = sceneFile("walk.zn2");
  ASSERT_TRUE(files().LoadSceneFile(walk.c_str()));
  changeScene();
  zntest::ModalAnswer answer;
  answer.then(answerSaveChanges(QMessageBox::No));
  // The second start blocks on its socket; the program answers on this thread.
  auto handed = std::async(std::launch::async, [&] { return CDdeService::HandOver(run.string()); });
  ASSERT_TRUE(pumpUntil([&] { return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_TRUE(handed.get());
  ASSERT_TRUE(pumpUntil([&] { return openPath() == run.string(); })) << log.all();
  EXPECT_EQ(answer.pending(), 0);
  EXPECT_EQ(files().GetState(), CFileHandler::FileScene);
  EXPECT_EQ(recentList(), (std::array<std::string, 4>{"a", "b", "c", "d"}));
}

TEST_F(Dde, OnlyTheVerbOpenWithAQuotedZn2OrZnrPathDoesAnything) {
  const fs::path run = sceneFile("run.zn2");
  const fs::path walk = sceneFile("walk.zn2");
  const std::string tree = resourceFile("tree.znr").string();
  fs::copy_file(tree, dir.file("tree.ZNR"));
  fs::copy_file(run, dir.file("run.ZN2"));
  ASSERT_TRUE(files().LoadSceneFile(walk.c_str()));
  ZnResourceMgr *resources = ZnContext::GetResourceMgr();
  const int32_t before = resources->GetArray()->GetSize();
  const std::string runPath = run.string();
  for (const std::string &text : {
           "[open(\"" + dir.file("tree.ZNR").string() + "\")]",
           "[open(\"" + dir.file("run.ZN2").string() + "\")]",
           "[Open(\"" + runPath + "\")]",
           "[ open(\"" + runPath + "\")]",
           "open(\"" + runPath + "\")",
           "[open(" + runPath + ")]",
           "[open(\"" + runPath + ")]",
           "[open(\"" + dir.path().string() + "/run\")]",
           "[open(\"" + runPath + ".txt\")]",
           std::string(),
       }) {
    CDdeService::DdeCallback(text);
    EXPECT_EQ(openPath(), walk.string()) << text;
    EXPECT_EQ(resources->GetArray()->GetSize(), before) << text;
  }
  // Text around the command does not matter; the path is what the quotes hold.
  CDdeService::DdeCallback("x[open(\"" + tree + "\", 1)] y");
  ASSERT_EQ(resources->GetArray()->GetSize(), before + 1) << log.all();
  EXPECT_EQ(resources->GetArray()->GetLast()->GetName().GetView(), "tree");
  resources->Delete(resources->GetArray()->GetLast());
  CDdeService::DdeCallback(CDdeService::OpenText(runPath));
  EXPECT_EQ(openPath(), runPath);
  EXPECT_EQ(recentList(), (std::array<std::string, 4>{"a", "b", "c", "d"}));
}

TEST_F(Dde, TextsWaitForARunningFileCommandAndRunOneAtATime) {
  const auto [run, jump, walk] = changedWalk();
  zntest::ModalAnswer answer;
  // Under the command's question both texts are taken and answered, and
  // neither runs.
  answer.then(handOverThenNo({run, jump}, walk));
  ZnContext::GetEventMgr()->Trigger("Scene_New", 0);
  EXPECT_EQ(files().GetState(), CFileHandler::UntitledScene);
  // Then run opens over the unchanged new scene, and jump after it; another
  // question would have found no answer.
  ASSERT_TRUE(pumpUntil([&] { return openPath() == jump.string(); })) << log.all();
  EXPECT_EQ(answer.pending(), 0);
  EXPECT_EQ(answer.unexpected(), 0);
}

TEST_F(Dde, ATextUnderAnOpensQuestionWaitsForThatOpen) {
  const auto [run, jump, walk] = changedWalk();
  zntest::ModalAnswer answer;
  answer.then(handOverThenNo({jump}, walk));
  service.Post(CDdeService::OpenText(run.string()));
  ASSERT_TRUE(pumpUntil([&] { return openPath() == jump.string(); })) << log.all();
  EXPECT_EQ(answer.pending(), 0);
  EXPECT_EQ(answer.unexpected(), 0);
}

// A resource waits for the render's end; a scene handed over after it stops
// the render at once, and both are then taken in the order they came.
TEST_F(Dde, ASceneBehindAWaitingResourceStopsTheRender) {
  const auto [run, jump, walk] = changedWalk();
  const std::string tree = resourceFile("tree.znr").string();
  ZnResourceMgr *resources = ZnContext::GetResourceMgr();
  const int32_t before = resources->GetArray()->GetSize();
  RenderingMain main;

  service.Post(CDdeService::OpenText(tree));
  ASSERT_TRUE(pumpUntil([&] { return main.Waiting(); })) << "the render was not asked";
  EXPECT_FALSE(main.stopAsked) << "a resource alone stopped the render";
  service.Post(CDdeService::OpenText(run.string()));
  EXPECT_TRUE(pumpUntil([&] { return main.stopAsked; })) << "the scene waits behind the resource";
  EXPECT_EQ(resources->GetArray()->GetSize(), before) << "the resource was loaded under the render";
  EXPECT_EQ(openPath(), walk.string()) << "the scene was opened under the render";

  zntest::ModalAnswer answer;
  answer.then([&](QWidget *modal) {
    EXPECT_EQ(resources->GetArray()->GetSize(), before + 1) << "the scene came before the resource";
    answerSaveChanges(QMessageBox::No)(modal);
  });
  main.End();
  ASSERT_TRUE(pumpUntil([&] { return openPath() == run.string(); })) << log.all();
  EXPECT_EQ(answer.pending(), 0);
  EXPECT_EQ(answer.unexpected(), 0);
}

TEST_F(Dde, AConnectionSendsAtMost8KiBWithinItsTimeAndMayEndItsTextByClosing) {
  service.SetReceiveTimeout(std::chrono::milliseconds(300));
  const fs::path run = sceneFile("run.zn2");

  const std::string longest(CDdeService::kMaxText, 'x');
  EXPECT_EQ(exchange(withNul(longest)).bytes, "ACK");

  const Reply tooLong = exchange(QByteArray(qsizetype(CDdeService::kMaxText + 1), 'x'));
  EXPECT_TRUE(tooLong.closed);
  EXPECT_EQ(tooLong.bytes, "");
  EXPECT_TRUE(log.contains("longer than 8192 bytes")) << log.all();

  const Reply silent = exchange(QByteArray(), 3000);
  EXPECT_TRUE(silent.closed);
  EXPECT_EQ(silent.bytes, "");
  EXPECT_TRUE(log.contains("not received in time")) << log.all();

  // A text without its NUL ends with the close.
  {
    QLocalSocket socket;
    socket.connectToServer(CDdeService::ServerPath());
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(QByteArray::fromStdString(CDdeService::OpenText(run.string())));
    socket.flush();
    socket.disconnectFromServer();
  }
  ASSERT_TRUE(pumpUntil([&] { return openPath() == run.string(); })) << log.all();
}

TEST_F(Dde, ADeadRunsSocketIsReplacedAndALiveOneKeepsItsProgram) {
  service.Stop();
  const QString path = CDdeService::ServerPath();
  ASSERT_FALSE(QFile::exists(path)) << "a stopped service leaves no socket";
  // A program that died left its socket behind.
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::copy(name.begin(), name.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
  }
  ASSERT_TRUE(QFile::exists(path));
  ASSERT_TRUE(service.Start()) << log.all();
  EXPECT_EQ(exchange(withNul("[open(\"/nowhere.txt\")]")).bytes, "ACK");

  CDdeService other;
  EXPECT_FALSE(other.Start());
  EXPECT_TRUE(log.contains("DDE failed to initialize!")) << log.all();
  EXPECT_FALSE(other.IsListening());
  pumpFor(100);
  EXPECT_EQ(exchange(withNul("[open(\"/nowhere.txt\")]")).bytes, "ACK") << "the first program still listens";
}

// A resource named at start goes through the same text; a quote in its path
// would cut the path short and open whatever the part before it names.
TEST_F(Dde, APathThatTheTextCannotCarryIsRefusedNotCutShort) {
  const fs::path trap = sceneFile("trap.zn2");
  fs::create_directory(dir.file("trap.zn2\"x"));
  const std::string quoted = dir.file("trap.zn2\"x/tree.znr").string();
  fs::copy_file(resourceFile("tree.znr"), quoted);
  const fs::path walk = sceneFile("walk.zn2");
  ZnResourceMgr *resources = ZnContext::GetResourceMgr();
  const int32_t count = resources->GetArray()->GetSize();
  EXPECT_FALSE(service.PostOpen(quoted));
  pumpFor(200);
  EXPECT_EQ(openPath(), walk.string()) << "not " << trap;
  EXPECT_EQ(resources->GetArray()->GetSize(), count);
  EXPECT_TRUE(log.contains("[" + quoted + "] cannot be opened")) << log.all();

  const std::string plain = dir.file("tree.znr").string();
  EXPECT_TRUE(service.PostOpen(plain));
  ASSERT_TRUE(pumpUntil([&] { return resources->GetArray()->GetSize() == count + 1; })) << log.all();
  resources->Delete(resources->GetArray()->GetLast());
}
