#pragma once

#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "CEBString.h"

#include <cstdint>

// The program-wide event that the file handler emits with the scene's title
// whenever its file name changes. Disconnecting deletes the signal taken out.
using CFileNameSignal = CEBBaseSignal<CEBString>;

extern CEBPtrArray<CEBSignal> OnFileNameChanged;

void OnFileNameChangedEmitSignal(const CEBString &title);
uint32_t OnFileNameChangedConnectSignal(CFileNameSignal *signal);
void OnFileNameChangedDisconnectSignalByData(uintptr_t data);
