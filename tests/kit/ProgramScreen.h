#pragma once

// For the tests that drive a running program on the tests' X display: a
// desktop tool (xdotool, ImageMagick) run to its end, and the screen as
// ImageMagick's "import" sees it.

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace zntest {

// Runs the tool and waits for it; a failed or unclean run is a test failure
// that names the command and its error output. out, when given, receives its
// standard output.
inline bool runTool(const QString &program, const QStringList &arguments, QByteArray *out = nullptr) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                  << process.readAllStandardError().toStdString();
    return false;
  }
  if (out)
    *out = process.readAllStandardOutput();
  return true;
}

// The whole screen as RGB32; a null image when it could not be taken.
inline QImage screenshot() {
  QByteArray png;
  if (!runTool("import", {"-window", "root", "png:-"}, &png))
    return {};
  QImage image;
  image.loadFromData(png, "PNG");
  return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace zntest
