#pragma once

#include "CEBPathConverter.h"

#include <QString>

#include <string>

// The absolute form of a path relative to the program's folder.
inline QString ProgramPath(const std::string &relative) {
  return QString::fromUtf8(ebGetComputerPath().RelToAbs(CEBString(relative.c_str())).GetView());
}
