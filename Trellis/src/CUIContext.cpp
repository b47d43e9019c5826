#include "CUIContext.h"

bool CUIContext::Initialize() { return true; }

void CUIContext::UnInitialize() {}
