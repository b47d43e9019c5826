/*
 * Turns the WAV file named by the path channel into the sound's audio. OnRead hooks OnPathChanged
 * to the channel and holds a reference on it, and each new path goes through Load. Load parses the
 * RIFF WAVE data, builds a CSoAudio from it and swaps it in as the held audio. Every failure is
 * logged and keeps the former audio.
 */
#include "ZnxStaticFileSound.h"

#include "internal/Channels.h"

#include <new>
#include <string>

#include "CEBFileStream.h"
#include "CEBLog.h"
#include "CSoAudio.h"
#include "ZnInterpolator.h"
#include "internal/RiffWaveReader.h"

ZnxStaticFileSound::ZnxStaticFileSound() = default;

ZnxStaticFileSound::~ZnxStaticFileSound() {
  StopListening();
  // The base lets go of the audio's change event; only then may the audio go.
  SetAudio(nullptr);
  if (m_pHeldAudio)
    m_pHeldAudio->Release();
}

void ZnxStaticFileSound::StopListening() {
  if (!m_pPathChannel)
    return;
  m_pPathChannel->OnEvaluateOutputDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
  m_pPathChannel->Release();
  m_pPathChannel = nullptr;
}

bool ZnxStaticFileSound::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnSound::OnRead(parser, flags))
    return false;
  StopListening();
  ZnInterpolator *channel = GetRecord().Find(znx::kPathId);
  if (channel && channel->GetOutputType() == znx::kTypePathName && channel->GetOutputDim() >= 1) {
    channel->AddRef();
    m_pPathChannel = channel;
    channel->OnEvaluateOutputConnectSignal(new CEBSignalM<ZnxStaticFileSound, float, void *, void *>(
        this, &ZnxStaticFileSound::OnPathChanged, reinterpret_cast<uintptr_t>(this)));
  }
  return true;
}

void ZnxStaticFileSound::OnPathChanged(float, void *, void *current, uintptr_t) {
  if (current)
    Load(*static_cast<CEBString *>(current));
}

bool ZnxStaticFileSound::Load(const CEBString &path) {
  znx::FileByteSource source{std::string(path.GetView())};
  znx::WaveData wave;
  // A file that does not open is reported as NotRiffWave, so the audio step below is skipped. Its
  // reason is then "cannot be opened", followed by the stream's own explanation when it gives one,
  // as in "cannot be opened: " plus that text.
  const znx::WaveError error = source.IsOpen() ? znx::ReadRiffWave(source, wave) : znx::WaveError::NotRiffWave;
  std::string reason = source.IsOpen() ? znx::DescribeWaveError(error) : "cannot be opened";
  if (const std::string why = source.IsOpen() ? std::string() : CEBFileStream::WhyNotReadable(path); !why.empty())
    reason += ": " + why;

  CSoAudio *audio = nullptr;
  if (error == znx::WaveError::None) {
    // The wave header fields are copied one by one, and cbSize is set to 0.
    WAVEFORMATEX format{};
    format.wFormatTag = wave.format.formatTag;
    format.nChannels = wave.format.channels;
    format.nSamplesPerSec = wave.format.samplesPerSec;
    format.nAvgBytesPerSec = wave.format.avgBytesPerSec;
    format.nBlockAlign = wave.format.blockAlign;
    format.wBitsPerSample = wave.format.bitsPerSample;
    format.cbSize = 0;
    // An allocation failure becomes the "out of memory" reason instead of an exception leaving
    // Load.
    try {
      audio = new CSoAudio;
    } catch (const std::bad_alloc &) {
      audio = nullptr;
    }
    if (audio) {
      audio->AddRef();
      // The audio takes the samples, also when it refuses them.
      if (!audio->Create(format, static_cast<long>(wave.size), wave.data.release())) {
        audio->Release();
        audio = nullptr;
        reason = "not a format that can be played";
      }
    } else {
      reason = "out of memory";
    }
  }
  if (!audio) {
    CEBLog::Info(CEBString("[") + path + "] Sound file is not supported (" + reason.c_str() + ")");
    return false;
  }
  // The new audio is held before SetAudio and the former one is released only afterwards, so the
  // former audio lives until the sound has switched away from it.
  CSoAudio *former = m_pHeldAudio;
  m_pHeldAudio = audio;
  SetAudio(audio);
  if (former)
    former->Release();
  return true;
}
