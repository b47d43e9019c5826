#include "Keystone.h"
