#pragma once

#include "CUIFormLoader.h"

#include <QString>

#include <vector>

namespace trellis {

struct RegisteredWidget {
  QString key;
  CUIFormLoader::Creator creator;
  bool isContainer = false;
};

// The form loader's registry of custom widget classes, in registration order.
// The UI kernel's stop empties it, also at unload: whoever stops at unload
// calls this first, so that the registry outlives that stop.
std::vector<RegisteredWidget> &FormRegistry();

} // namespace trellis
