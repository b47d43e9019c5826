/*
 * Tracks one audio object and passes its change notices on to this sound's own listeners, each
 * notice carrying the old audio, the new audio and a changed flag. SetAudio moves the single
 * connection from the old audio to the new one and then announces the swap.
 */
#include "ZnSound.h"

#include "CSoAudio.h"

ZnSound::ZnSound() = default;

ZnSound::~ZnSound() {
  // Letting go of the audio first makes listeners hear it leave before they are deleted.
  SetAudio(nullptr);
  OnChangedSignalArray.DeleteAll();
}

void ZnSound::SetAudio(CSoAudio *audio) {
  if (audio == m_pAudio)
    return;
  CSoAudio *old = m_pAudio;
  if (old)
    old->OnChangedDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
  m_pAudio = audio;
  if (audio)
    audio->OnChangedConnectSignal(
        new CEBSignalM<ZnSound, bool>(this, &ZnSound::OnChanged, reinterpret_cast<uintptr_t>(this)));
  OnChangedEmitSignal(old, audio, true);
}

// A change inside the audio itself is reported with the same pointer as both old and new.
void ZnSound::OnChanged(bool changed, uintptr_t) { OnChangedEmitSignal(m_pAudio, m_pAudio, changed); }

void ZnSound::OnChangedEmitSignal(CSoAudio *oldAudio, CSoAudio *newAudio, bool changed) {
  ebEmitSignal<CSoAudio *, CSoAudio *, bool>(OnChangedSignalArray, oldAudio, newAudio, changed);
}
uint32_t ZnSound::OnChangedConnectSignal(ZnSoundChangedSignal *signal) {
  return ebConnectSignal(OnChangedSignalArray, signal);
}
void ZnSound::OnChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnChangedSignalArray, data, true);
}
void ZnSound::OnChangedDisconnectSignalById(uint32_t id) { ebDisconnectSignalById(OnChangedSignalArray, id, true); }
