/*
 * Gives CEBStaticData its destructor, out of line and defaulted.
 */
#include "CEBStaticData.h"

CEBStaticData::~CEBStaticData() = default;
