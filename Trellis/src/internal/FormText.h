#pragma once

// A form's texts (names, properties, values) as kernel strings: UTF-8.

#include "CEBString.h"

#include <QString>

namespace trellis {

inline CEBString FormText(const QString &text) { return CEBString(text.toUtf8().constData()); }

} // namespace trellis
