#include "CDocumentViewer.h"

#include <QCoreApplication>

#include <utility>

CDocumentViewer::CDocumentViewer(std::function<void()> failed)
    : QObject(QCoreApplication::instance()), m_Failed(std::move(failed)) {}

CDocumentViewer::~CDocumentViewer() {
  m_Launcher.disconnect(this);
  if (m_Launcher.state() != QProcess::NotRunning) {
    m_Launcher.kill();
    m_Launcher.waitForFinished(1000);
  }
}

void CDocumentViewer::Open(const QString &path, std::function<void()> failed) {
  // The application owns it until its launcher ends.
  auto *viewer = new CDocumentViewer(std::move(failed));
  QProcess &launcher = viewer->m_Launcher;
  // No pipes: a viewer that outlives the program must not write into a
  // closed one.
  launcher.setStandardOutputFile(QProcess::nullDevice());
  launcher.setStandardErrorFile(QProcess::nullDevice());
  connect(&launcher, &QProcess::errorOccurred, viewer, [viewer](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
      viewer->End(false);
  });
  connect(&launcher, &QProcess::finished, viewer, [viewer](int code, QProcess::ExitStatus status) {
    viewer->End(status == QProcess::NormalExit && code == 0);
  });
  launcher.start(QStringLiteral("xdg-open"), {path});
}

void CDocumentViewer::End(bool opened) {
  m_Launcher.disconnect(this);
  const std::function<void()> failed = std::exchange(m_Failed, nullptr);
  deleteLater();
  // The failure may show a box, whose event loop does not delete this.
  if (!opened && failed)
    failed();
}
