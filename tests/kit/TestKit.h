#pragma once

// The shared test kit.
#include "ChildProcess.h"
#include "TempDir.h"
#include "TestPaths.h"
