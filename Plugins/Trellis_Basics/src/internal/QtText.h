#pragma once

#include "CEBString.h"

#include <QString>

// Kernel text and Qt text meet in UTF-8.
namespace znx {

inline QString toQString(const CEBString &text) {
  const std::string_view view = text.GetView();
  return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

inline CEBString toCEBString(const QString &text) { return CEBString(text.toUtf8().constData()); }

} // namespace znx
