#pragma once

#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "ZnKernelExport.h"
#include "ZnUnknown.h"

#include <cstdint>

class CSoAudio;

// Listeners of OnChanged: (old audio, new audio, changed).
using ZnSoundChangedSignal = CEBBaseSignal<CSoAudio *, CSoAudio *, bool>;

// A sound that sound nodes play: a piece of audio of the sound library, held
// by plain pointer (the concrete class owns what it sets). A change of the
// audio's data is announced as OnChanged(audio, audio, changed).
class ZNKERNEL_API ZnSound : public ZnUnknown {
public:
  static constexpr uint32_t m_ClassId = 250;

  ZnSound();
  // Clears the audio (leaving its change event) and destroys the callbacks
  // still connected.
  ~ZnSound() override;

  uint32_t GetClassId() override;
  CSoAudio *GetAudio() const { return m_pAudio; }

  // The event of this sound: disconnecting destroys the callback.
  void OnChangedEmitSignal(CSoAudio *oldAudio, CSoAudio *newAudio, bool changed);
  uint32_t OnChangedConnectSignal(ZnSoundChangedSignal *signal);
  void OnChangedDisconnectSignalByData(uintptr_t data);
  void OnChangedDisconnectSignalById(uint32_t id);

  CEBPtrArray<CEBSignal> OnChangedSignalArray{64};

  ZN_LIVE_LIST(ZnSound)

protected:
  // Moves the sound's listening from the old audio to the new one, then
  // announces OnChanged(old, new, true) with the new one stored. The same
  // audio again announces nothing.
  void SetAudio(CSoAudio *audio);

private:
  void OnChanged(bool changed, uintptr_t data);

  CSoAudio *m_pAudio = nullptr;
};
