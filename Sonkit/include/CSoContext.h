#pragma once

#include "SonkitExport.h"

#include <cstdint>

// The sound output: one audio device of the process, opened by Launch and
// closed by Abort. Channels mix into it while it is open; they keep their
// state while it is closed.
class SONKIT_API CSoContext {
public:
  CSoContext() = delete;

  // Opens the default output device and starts it. The window (an X window
  // id, 0 for none) is accepted for the callers' sake; SDL's output needs
  // none. True when the device is open, also when it already was; false with
  // a logged error when Sonkit is not started or no device opens.
  static bool Launch(unsigned long window = 0);
  // Closes the device; nothing when none is open. On return the device's
  // callback no longer runs.
  static void Abort();
  static bool IsLaunched();

  // The open device's sample frames per second and channels; 0 when closed.
  static uint32_t GetRate();
  static uint32_t GetChannels();
  // How many buffers the device has asked for since the process started:
  // shows that the device runs.
  static uint64_t GetCallbackCount();
};
