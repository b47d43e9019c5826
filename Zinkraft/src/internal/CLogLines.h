#pragma once

#include "CEBLog.h"

#include <QString>
#include <QStringList>

// The log's messages while it lives, so that a failure can be shown to the
// user with what the log said about it.
class CLogLines final : public CEBLogSignal {
public:
  // A log listener leaves the log when it is destroyed.
  CLogLines() : CEBLogSignal(0) { CEBLog::OnLogConnectSignal(this); }
  CLogLines(const CLogLines &) = delete;
  CLogLines &operator=(const CLogLines &) = delete;

  void Emit(CEBString text, uint32_t, uintptr_t) override {
    m_Lines << QString::fromUtf8(text.GetView().data(), qsizetype(text.GetLength()));
  }
  // One message a line; the fallback when none came.
  QString Text(const QString &fallback) const { return m_Lines.isEmpty() ? fallback : m_Lines.join(QLatin1Char('\n')); }
  // Why the file failed, each reason once: the messages without those that
  // only say that it could not be loaded (each step it passed through says
  // so), then "Could not load [file]" once.
  QString Failure(const QString &file) const {
    const QString failed = QStringLiteral("Could not load [") + file + QStringLiteral("]");
    QStringList reasons;
    for (const QString &line : m_Lines)
      if (!line.endsWith(failed, Qt::CaseInsensitive) && !reasons.contains(line))
        reasons << line;
    return (reasons << failed).join(QLatin1Char('\n'));
  }

private:
  QStringList m_Lines;
};
