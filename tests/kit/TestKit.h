#pragma once

// The shared test kit.
#include "TempDir.h"
#include "TestPaths.h"
