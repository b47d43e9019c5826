#pragma once

#include "CEBString.h"

class ZnUnknown;

// The path keyed at time 0 in a file image's or file sound's path channel;
// empty when the channel, its key or a path value is missing.
CEBString MediaPath(ZnUnknown *object);
