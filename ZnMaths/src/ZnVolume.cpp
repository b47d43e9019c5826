#include "ZnVolume.h"

// Out of line, so that the class's type information lives in this library.
ZnVolume::~ZnVolume() = default;
