/*
 * Keeps class-wide signal arrays shared by every interpolator, with emit, connect,
 * disconnect-by-data and disconnect-by-id for each of add, change and remove. The add and remove
 * signals carry the interpolator and the first and last item of the touched range. The change
 * signal carries a single item.
 */
#include "ZnInterpolatorIFocus.h"

CEBPtrArray<CEBSignal> ZnInterpolatorIFocus::OnAddSignalArray(64);
CEBPtrArray<CEBSignal> ZnInterpolatorIFocus::OnChangedSignalArray(64);
CEBPtrArray<CEBSignal> ZnInterpolatorIFocus::OnRemoveSignalArray(64);

// Every listener connected to OnAddSignalArray gets the interpolator and the range's first and
// last item.
void ZnInterpolatorIFocus::OnAddEmitSignal(ZnInterpolator *interpolator, Item *first, Item *last) {
  ebEmitSignal<ZnInterpolator *, Item *, Item *>(OnAddSignalArray, interpolator, first, last);
}
// The id returned here is the one OnAddDisconnectSignalById takes.
uint32_t ZnInterpolatorIFocus::OnAddConnectSignal(RangeSignal *signal) {
  return ebConnectSignal(OnAddSignalArray, signal);
}
void ZnInterpolatorIFocus::OnAddDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnAddSignalArray, data, false);
}
void ZnInterpolatorIFocus::OnAddDisconnectSignalById(uint32_t id) { ebDisconnectSignalById(OnAddSignalArray, id, false); }

// Carries one item, whose value changed in place rather than being added or removed.
void ZnInterpolatorIFocus::OnChangedEmitSignal(ZnInterpolator *interpolator, Item *item) {
  ebEmitSignal<ZnInterpolator *, Item *>(OnChangedSignalArray, interpolator, item);
}
uint32_t ZnInterpolatorIFocus::OnChangedConnectSignal(ItemSignal *signal) {
  return ebConnectSignal(OnChangedSignalArray, signal);
}
void ZnInterpolatorIFocus::OnChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnChangedSignalArray, data, false);
}
void ZnInterpolatorIFocus::OnChangedDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnChangedSignalArray, id, false);
}

// Emitted with items still linked, so listeners can read the range before it goes.
void ZnInterpolatorIFocus::OnRemoveEmitSignal(ZnInterpolator *interpolator, Item *first, Item *last) {
  ebEmitSignal<ZnInterpolator *, Item *, Item *>(OnRemoveSignalArray, interpolator, first, last);
}
uint32_t ZnInterpolatorIFocus::OnRemoveConnectSignal(RangeSignal *signal) {
  return ebConnectSignal(OnRemoveSignalArray, signal);
}
void ZnInterpolatorIFocus::OnRemoveDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnRemoveSignalArray, data, false);
}
void ZnInterpolatorIFocus::OnRemoveDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnRemoveSignalArray, id, false);
}
