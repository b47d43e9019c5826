#pragma once

#include "CEBString.h"

// What a writer tells of a save that failed: the file it could not write and
// why, the system's reason ("No space left on device") or the writer's own.
// Either may be empty.
struct CEBSaveFailure {
  CEBString file;
  CEBString reason;
};
