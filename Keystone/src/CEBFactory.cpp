#include "CEBFactory.h"

CEBFactory::~CEBFactory() = default;
