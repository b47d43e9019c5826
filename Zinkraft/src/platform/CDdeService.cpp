/*
 * Implements the single-instance channel. Start takes over the per-user local socket, removing one
 * that no live program answers. Accept and Receive collect one execute text per connection, and
 * Post appends it to m_Queue. m_RunTimer then drives RunQueued, which runs one text per round
 * through DdeCallback on the GUI thread. A second program start uses the static HandOver instead:
 * it writes to the same socket through plain POSIX calls and waits for the "ACK" that Receive
 * writes back.
 */
#include "CDdeService.h"

#include "CFileHandler.h"

#include "CEBLog.h"
#include "CUISceneRequest.h"

#include <QApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

// While the GUI thread is not free, a queued text is tried again this often.
constexpr int kRetryMs = 50;
// A second start waits this long for the running program's answer.
constexpr int kHandOverSeconds = 5;

// Owns a file descriptor and closes it on destruction; a move hands it over and leaves -1 behind,
// so connectTo can return it by value.
class UniqueFd {
public:
  explicit UniqueFd(int fd) : m_Fd(fd) {}
  ~UniqueFd() {
    if (m_Fd >= 0)
      ::close(m_Fd);
  }
  UniqueFd(UniqueFd &&other) noexcept : m_Fd(std::exchange(other.m_Fd, -1)) {}
  UniqueFd(const UniqueFd &) = delete;
  UniqueFd &operator=(const UniqueFd &) = delete;
  UniqueFd &operator=(UniqueFd &&) = delete;
  int get() const { return m_Fd; }

private:
  int m_Fd;
};

// A plain Unix socket connected to the server at path; an invalid one when
// nothing listens there.
UniqueFd connectTo(const QString &path) {
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed, so a name shorter than sun_path keeps its terminating zero; an empty
  // or too long name fails.
  if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof(address.sun_path))
    return UniqueFd(-1);
  std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0)
    return UniqueFd(-1);
  // Sends and receives block at most kHandOverSeconds, so a program that stops answering cannot
  // hang the second start.
  const timeval timeout{kHandOverSeconds, 0};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  // connect is retried when a signal interrupts it.
  int result;
  do
    result = ::connect(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address);
  while (result < 0 && errno == EINTR);
  return result == 0 ? std::move(fd) : UniqueFd(-1);
}

bool sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a closed peer an error return instead of SIGPIPE. A partial send
    // continues with the rest, and an interrupted send is retried.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR)
      continue;
    if (sent <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

CEBString toCEB(const QString &text) { return CEBString(text.toUtf8().constData()); }

// The path of an execute text [open("<path>")]; empty for any other text.
std::string openPath(std::string_view text) {
  // Example: [open("/home/a/x.zn2")] gives /home/a/x.zn2, while [close("x")] or a text without a
  // second quote gives an empty path.
  const auto bracket = text.find('[');
  if (bracket == std::string_view::npos)
    return {};
  const auto paren = text.find('(', bracket + 1);
  if (paren == std::string_view::npos || text.substr(bracket + 1, paren - bracket - 1) != "open")
    return {};
  const auto first = text.find('"');
  const auto second = first == std::string_view::npos ? first : text.find('"', first + 1);
  if (second == std::string_view::npos)
    return {};
  return std::string(text.substr(first + 1, second - first - 1));
}

// The text after the last "."; empty without one.
std::string_view fileExtension(std::string_view path) {
  // Example: scene.v2.zn2 gives zn2. The callers compare case-sensitively, so x.ZN2 is not taken
  // as a scene.
  const auto dot = path.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
}

} // namespace

CDdeService::CDdeService(QObject *parent) : QObject(parent) {
  m_RunTimer.setSingleShot(true);
  connect(&m_RunTimer, &QTimer::timeout, this, &CDdeService::RunQueued);
}

CDdeService::~CDdeService() { Stop(); }

QString CDdeService::ServerPath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/Zinkraft");
}

std::string CDdeService::OpenText(std::string_view path) { return "[open(\"" + std::string(path) + "\")]"; }

bool CDdeService::Start() {
  // Stop comes first, so a repeated Start replaces the old server and queue.
  Stop();
  const QString path = ServerPath();
  if (!path.isEmpty() && QFile::exists(path)) {
    // A program that still answers keeps its socket; one that died left it.
    if (connectTo(path).get() >= 0) {
      CEBLog::Info("DDE failed to initialize!");
      return false;
    }
    // The file answers no one; removeServer deletes it, since listen fails on an existing socket
    // file.
    QLocalServer::removeServer(path);
  }
  auto server = std::make_unique<QLocalServer>(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (path.isEmpty() || !server->listen(path)) {
    CEBLog::Info(CEBString("[") + toCEB(path) + "] " + toCEB(server->errorString()));
    CEBLog::Info("DDE failed to initialize!");
    return false;
  }
  connect(server.get(), &QLocalServer::newConnection, this, &CDdeService::Accept);
  // The server stays under the unique_ptr until it listens, so a failure deletes it; only then
  // does m_pServer hold it.
  m_pServer = server.release();
  return true;
}

void CDdeService::Stop() {
  m_RunTimer.stop();
  m_Queue.clear();
  if (!m_pServer)
    return;
  m_pServer->close();
  delete m_pServer;
  m_pServer = nullptr;
}

bool CDdeService::IsListening() const { return m_pServer && m_pServer->isListening(); }

void CDdeService::Accept() {
  // Drains every pending connection, since several may be waiting when the signal fires.
  while (QLocalSocket *socket = m_pServer->nextPendingConnection())
    Receive(socket);
}

void CDdeService::Receive(QLocalSocket *socket) {
  struct Request {
    std::string text;
    bool done = false;
  };
  // The request state is shared by the lambdas below and outlives this call. The timer is a child
  // of the socket and goes with it.
  auto request = std::make_shared<Request>();
  auto *timer = new QTimer(socket);
  timer->setSingleShot(true);
  // Copied once, so that drop can log without reaching back to the service.
  const QString server = m_pServer->fullServerName();
  auto drop = [socket, request, server](const char *why) {
    request->done = true;
    CEBLog::Info(CEBString("[") + toCEB(server) + "] " + why);
    socket->abort();
  };
  auto read = [this, socket, request, timer, drop] {
    if (request->done)
      return;
    const QByteArray bytes = socket->readAll();
    const qsizetype nul = bytes.indexOf('\0');
    // Bytes after the first NUL are ignored. A text of exactly kMaxText bytes is still taken, and
    // one byte more drops the connection.
    request->text.append(bytes.constData(), static_cast<std::size_t>(nul < 0 ? bytes.size() : nul));
    if (request->text.size() > kMaxText) {
      drop("DDE request longer than 8192 bytes dropped");
      return;
    }
    if (nul < 0)
      return;
    // done is set before the post, so a later readyRead or disconnected does not queue the same
    // text again.
    request->done = true;
    timer->stop();
    socket->write("ACK", 3);
    socket->disconnectFromServer();
    Post(std::move(request->text));
  };
  connect(timer, &QTimer::timeout, socket, [drop] { drop("DDE request not received in time dropped"); });
  connect(socket, &QLocalSocket::readyRead, this, read);
  // On close the last bytes are read first. done then keeps a text that read already posted, or
  // that drop rejected, from being queued here a second time.
  connect(socket, &QLocalSocket::disconnected, this, [this, request, read, timer] {
    timer->stop();
    read();
    // A text may also end with the close.
    if (!request->done && !request->text.empty())
      Post(std::move(request->text));
    request->done = true;
  });
  // The socket deletes itself after the close, and its timer and connections go with it.
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  // If no complete text arrives within m_ReceiveTimeout, drop aborts the connection.
  timer->start(m_ReceiveTimeout);
  // Bytes may already be buffered when the connection is taken, so they are read now rather than
  // left for a readyRead.
  if (socket->bytesAvailable() > 0)
    read();
}

void CDdeService::Post(std::string text) {
  m_Queue.push_back(std::move(text));
  // A running timer will reach the new text too, so it is not restarted; a zero delay runs the
  // text once control is back in the event loop.
  if (!m_RunTimer.isActive())
    m_RunTimer.start(0);
}

bool CDdeService::PostOpen(std::string_view path) {
  if (path.find('"') != std::string_view::npos) {
    CEBLog::Error(CEBString("[") + CEBString(std::string(path).c_str()) +
                  "] cannot be opened through an execute text: its name holds a double quote");
    return false;
  }
  Post(OpenText(path));
  return true;
}

// m_Running covers a text whose own command spins the event loop while it runs; a loop level above
// 1 means a nested loop is active.
bool CDdeService::CanRun() const {
  // A text opens and closes scenes: never under a command's question or
  // dialog, a menu or a drag, whose code still holds the scene.
  return !m_Running && !QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
         QThread::currentThread()->loopLevel() <= 1;
}

void CDdeService::RunQueued() {
  if (m_Queue.empty())
    return;
  if (!CanRun()) {
    // The text stays at the front and is tried again after kRetryMs.
    m_RunTimer.start(kRetryMs);
    return;
  }
  // A render draws the scene between its event rounds: the texts wait for
  // its end and then run in the order they came. A scene anywhere in the
  // queue stops it at once, or it would wait behind a resource for the
  // render's whole length; a resource alone lets it finish.
  const std::string path = openPath(m_Queue.front());
  const std::string_view extension = fileExtension(path);
  const bool sceneQueued = std::any_of(m_Queue.begin(), m_Queue.end(), [](const std::string &text) {
    return fileExtension(openPath(text)) == "zn2";
  });
  // Only scene and resource texts ask Send. When it returns true, the queue stays as it is, and
  // the callback restarts the timer later. The callback is guarded by a QPointer in case the
  // service is already gone.
  if ((extension == "zn2" || extension == "znr") &&
      CUISceneRequest::Send(
          [service = QPointer<CDdeService>(this)] {
            if (service)
              service->m_RunTimer.start(0);
          },
          sceneQueued))
    return;
  // The text leaves the queue before it runs, so anything reached during DdeCallback sees the
  // queue without it.
  const std::string text = std::move(m_Queue.front());
  m_Queue.pop_front();
  m_Running = true;
  DdeCallback(text);
  m_Running = false;
  // One text per timer round, so events are handled between texts.
  if (!m_Queue.empty() && !m_RunTimer.isActive())
    m_RunTimer.start(0);
}

void CDdeService::DdeCallback(std::string_view text) {
  const std::string path = openPath(text);
  const std::string_view extension = fileExtension(path);
  if (extension == "zn2")
    CFileHandler::Get().OpenSceneFile(CEBString(path.c_str()));
  else if (extension == "znr")
    CFileHandler::Get().OpenResourceFile(CEBString(path.c_str()));
}

bool CDdeService::HandOver(const std::string &absolutePath) {
  // A quote would end the path early in the running program.
  if (absolutePath.find('"') != std::string::npos)
    return false;
  const std::string text = OpenText(absolutePath);
  // This is the same limit Receive enforces; the NUL sent after the text is not counted, because
  // Receive stops at it.
  if (text.size() > kMaxText)
    return false;
  const UniqueFd fd = connectTo(ServerPath());
  // text.size() + 1 includes the string's terminating NUL, which ends the text on the receiving
  // side at once instead of at the close.
  if (fd.get() < 0 || !sendAll(fd.get(), std::string_view(text.c_str(), text.size() + 1)))
    return false;
  std::string reply;
  char buffer[8];
  // Reads until three bytes arrive or the peer closes, errs or times out; "ACK" may come in
  // pieces.
  while (reply.size() < 3) {
    const ssize_t got = ::recv(fd.get(), buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    reply.append(buffer, static_cast<std::size_t>(got));
  }
  return reply.starts_with("ACK");
}
