#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

#include <functional>

// Opens a document in the desktop's viewer, the one that xdg-open chooses,
// and watches the launcher: when it cannot be started, or ends saying that
// no viewer took the document (or that there is no such document), the
// failure is called on the GUI thread. A launcher still waiting for its
// viewer when the program ends is stopped; the viewer stays open.
class CDocumentViewer final : public QObject {
public:
  static void Open(const QString &path, std::function<void()> failed);

  ~CDocumentViewer() override;
  CDocumentViewer(const CDocumentViewer &) = delete;
  CDocumentViewer &operator=(const CDocumentViewer &) = delete;

private:
  explicit CDocumentViewer(std::function<void()> failed);
  void End(bool opened);

  QProcess m_Launcher{this};
  std::function<void()> m_Failed;
};
