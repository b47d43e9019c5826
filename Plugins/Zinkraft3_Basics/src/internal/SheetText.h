#pragma once

// Text shared by the configure sheets: kernel strings and Qt strings meet in
// UTF-8, and name lists are kept in case-sensitive order.

#include <QString>

#include <algorithm>
#include <cmath>

#include "CEBString.h"

class QComboBox;

namespace znx::sheet {

inline QString QStr(const CEBString &text) {
  return QString::fromUtf8(text.GetView().data(), qsizetype(text.GetView().size()));
}

inline CEBString Str(const QString &text) { return CEBString(text.toUtf8().constData()); }

// A value typed as a fraction, held to 0..1 (not-a-number is 0).
inline double Unit(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; }

// Inserts name before the first item from index first on whose text compares
// greater (case-sensitive), else at the end; the index it went to.
int InsertSorted(QComboBox *box, const QString &name, int first);

} // namespace znx::sheet
