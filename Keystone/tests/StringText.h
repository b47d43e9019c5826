#pragma once

#include "CEBString.h"

#include <string>

// A kernel string's bytes, to compare and print.
inline std::string Text(const CEBString &s) { return std::string(s.GetView()); }
