/*
 * Static front of the sound device: every call forwards to the process's one mixer, and Launch
 * first requires sonkitInitialize to have succeeded.
 */
#include "CSoContext.h"

#include "CEBLog.h"
#include "SonkitStart.h"
#include "internal/SoMixer.h"

bool CSoContext::Launch(unsigned long window) {
  if (!sonkitIsInitialized()) {
    CEBLog::Error("[CSoContext] cannot open the sound device: Sonkit is not started");
    return false;
  }
  // Open reports true at once when a device is already open.
  return SoMixer::Get().Open();
}

void CSoContext::Abort() { SoMixer::Get().Close(); }

bool CSoContext::IsLaunched() { return SoMixer::Get().IsOpen(); }

uint32_t CSoContext::GetRate() { return SoMixer::Get().GetRate(); }

uint32_t CSoContext::GetChannels() { return SoMixer::Get().GetChannels(); }

uint64_t CSoContext::GetCallbackCount() { return SoMixer::Get().GetCallbackCount(); }
