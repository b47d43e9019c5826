#pragma once

// Kernel strings and Qt strings meet in UTF-8.

#include <QString>

#include "CEBString.h"

inline QString QStr(const CEBString &text) {
  return QString::fromUtf8(text.GetView().data(), static_cast<qsizetype>(text.GetView().size()));
}
