#pragma once

// Keystone's whole public API.
#include "KeystoneExport.h"
