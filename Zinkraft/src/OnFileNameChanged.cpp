/*
 * Holds the file-name event's signal array and wraps emitting the title to it, connecting one
 * signal, and removing signals by their data.
 */
#include "OnFileNameChanged.h"

CEBPtrArray<CEBSignal> OnFileNameChanged(64);

void OnFileNameChangedEmitSignal(const CEBString &title) { ebEmitSignal<CEBString>(OnFileNameChanged, title); }

uint32_t OnFileNameChangedConnectSignal(CFileNameSignal *signal) { return ebConnectSignal(OnFileNameChanged, signal); }

void OnFileNameChangedDisconnectSignalByData(uintptr_t data) { ebDisconnectSignalByData(OnFileNameChanged, data, true); }
