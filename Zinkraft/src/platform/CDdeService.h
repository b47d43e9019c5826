#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <deque>
#include <string>
#include <string_view>

class QLocalServer;
class QLocalSocket;

// Lets desktop files reach the running program: a local socket
// <RuntimeLocation>/Zinkraft per user takes one execute text per connection
// (up to a NUL or the close, at most 8 KiB, within a time limit), answers
// "ACK" at once and runs the texts one after another on the GUI thread,
// never inside a running file command or another nested event loop. While a
// render draws the scene, the texts wait for its end and run in their order;
// a scene's text anywhere in the queue stops the render at once, a resource's
// alone lets it finish.
class CDdeService : public QObject {
  Q_OBJECT

public:
  static constexpr std::size_t kMaxText = 8192;

  explicit CDdeService(QObject *parent = nullptr);
  ~CDdeService() override;
  CDdeService(const CDdeService &) = delete;
  CDdeService &operator=(const CDdeService &) = delete;

  // Listens (once the QApplication exists). A socket left by a dead program
  // is removed; when a live program listens, "DDE failed to initialize!" is
  // logged and false returned: this run goes without.
  bool Start();
  // Stops listening and drops the texts not yet run.
  void Stop();
  bool IsListening() const;

  // Queues an execute text to run when the GUI thread is free.
  void Post(std::string text);
  // Queues the text that opens the path; false, and logged, when the text
  // cannot carry the path (a double quote would end it early, so that the
  // part before it were opened instead).
  bool PostOpen(std::string_view path);
  // How long a connection may take to send its text (5 s).
  void SetReceiveTimeout(std::chrono::milliseconds timeout) { m_ReceiveTimeout = timeout; }

  // Runs one execute text: [open("<path>")] opens a path ending exactly in
  // ".zn2" as the scene and loads one ending exactly in ".znr" as a
  // resource; any other text does nothing.
  static void DdeCallback(std::string_view text);
  // The execute text that opens the path.
  static std::string OpenText(std::string_view path);
  // The socket's path.
  static QString ServerPath();
  // A second start: hands the absolute path to the program listening at the
  // socket over a plain Unix socket. True when it answered "ACK".
  static bool HandOver(const std::string &absolutePath);

private:
  void Accept();
  void Receive(QLocalSocket *socket);
  void RunQueued();
  bool CanRun() const;

  QLocalServer *m_pServer = nullptr;
  std::deque<std::string> m_Queue;
  QTimer m_RunTimer;
  bool m_Running = false;
  std::chrono::milliseconds m_ReceiveTimeout{5000};
};
