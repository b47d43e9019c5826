#include "ZnBoundingBox.h"

// Out of line, so that the class's type information lives in this library.
ZnBoundingBox::~ZnBoundingBox() = default;
