/*
 * Keeps the end of the time manager's range equal to the "AnimationLength" registry value, read as
 * seconds. The range start is left as it is. Attach and Detach are paired through g_Attached. The
 * address of g_Attached is also the data word that marks this listener, so DisconnectByData can
 * later remove exactly the listener that Attach connected.
 */
#include "ZnxAnimationLengthHook.h"

#include <cmath>
#include <cstdint>

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBRegistry.h"
#include "CEBRegistryItem.h"
#include "ZnContext.h"
#include "ZnTimeMgr.h"

namespace ZnxAnimationLengthHook {

namespace {

const char kKey[] = "AnimationLength";
// A length that cannot be a range end is taken as this many seconds.
constexpr float kDefaultSeconds = 10.0f;

bool g_Attached = false;

// Example: with 12.5 s and a factor of 1000 per second, the end becomes 12500. A negative or
// non-finite length, or a product that overflows to infinity, falls back to 10 s.
void OnChanged(void *, void *current, uintptr_t) {
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  if (!time) {
    CEBLog::Warning("[AnimationLength] changed while the kernel is stopped; no range to set");
    return;
  }
  // The registry's declared type is checked before the pointer is read as a float.
  if (!current || CEBRegistry::GetType(kKey) != CEBData::TypeF32) {
    CEBLog::Warning("[AnimationLength] is not a 32-bit float; the animation range is left as it is");
    return;
  }
  const float seconds = *static_cast<const float *>(current);
  float end = seconds * time->GetSecondToMilliSecond();
  if (!std::isfinite(seconds) || seconds < 0.0f || !std::isfinite(end)) {
    CEBLog::Warning("[AnimationLength] " + CEBString().Format(64, "%g", double(seconds)) +
                    " s is no animation length; 10 s is used");
    end = kDefaultSeconds * time->GetSecondToMilliSecond();
  }
  time->SetRange(time->GetRangeMin(), end);
}

// The address of a variable in this module is unique to it, so disconnecting by it takes out this
// listener only.
uintptr_t DataWord() { return reinterpret_cast<uintptr_t>(&g_Attached); }

} // namespace

void Attach() {
  if (g_Attached)
    return;
  g_Attached = true;
  CEBRegistry::Connect(kKey, new CEBSignalF<void *, void *>(&OnChanged, DataWord()));
}

void Detach() {
  if (!g_Attached)
    return;
  g_Attached = false;
  CEBRegistry::DisconnectByData(kKey, DataWord());
}

} // namespace ZnxAnimationLengthHook
