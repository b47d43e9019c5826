/*
 * Three program-wide events, each a static array of connected callbacks with emit, connect and
 * disconnect calls, through which a channel's OnAdd, OnChanged and OnRemove hooks can reach
 * listeners that follow key edits in any channel without knowing it. The class is never
 * instantiated; everything goes through its static members.
 */
#pragma once

#include "CEBPtrArray.h"
#include "CEBPtrList.h"
#include "CEBSignal.h"
#include "ZnKernelExport.h"

#include <cstdint>

class ZnInterpolator;
class ZnKeyframe;

// Program-wide events about key edits, for channel classes that forward
// their hooks to whoever follows key edits anywhere.
class ZNKERNEL_API ZnInterpolatorIFocus {
public:
  using Item = CEBPtrListItem<ZnKeyframe>;
  using RangeSignal = CEBBaseSignal<ZnInterpolator *, Item *, Item *>;
  using ItemSignal = CEBBaseSignal<ZnInterpolator *, Item *>;

  ZnInterpolatorIFocus() = delete;

  // first and last bound the inserted keys, as the channel's OnAdd hook receives them.
  static void OnAddEmitSignal(ZnInterpolator *interpolator, Item *first, Item *last);
  // The returned id is the one that the matching DisconnectSignalById call takes.
  static uint32_t OnAddConnectSignal(RangeSignal *signal);
  static void OnAddDisconnectSignalByData(uintptr_t data);
  static void OnAddDisconnectSignalById(uint32_t id);
  static void OnChangedEmitSignal(ZnInterpolator *interpolator, Item *item);
  static uint32_t OnChangedConnectSignal(ItemSignal *signal);
  static void OnChangedDisconnectSignalByData(uintptr_t data);
  static void OnChangedDisconnectSignalById(uint32_t id);
  // Mirrors the OnRemove hook, whose keys are about to leave the list.
  static void OnRemoveEmitSignal(ZnInterpolator *interpolator, Item *first, Item *last);
  static uint32_t OnRemoveConnectSignal(RangeSignal *signal);
  static void OnRemoveDisconnectSignalByData(uintptr_t data);
  static void OnRemoveDisconnectSignalById(uint32_t id);

  static CEBPtrArray<CEBSignal> OnAddSignalArray;
  static CEBPtrArray<CEBSignal> OnChangedSignalArray;
  static CEBPtrArray<CEBSignal> OnRemoveSignalArray;
};
