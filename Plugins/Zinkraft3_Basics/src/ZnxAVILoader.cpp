/*
 * Writes frames into a compressed AVI file through the AVIFile calls of the avi namespace.
 * BeginSave checks the size and rate and fills the stream header, the 24-bit bitmap format and the
 * compressor choice. It then opens the file, the stream, the user's compressor and the compressed
 * stream, in that order. SaveFrame converts each frame to BGR in a reusable surface, pads its rows
 * when needed and writes it as a key frame. ReleaseFilm is the single teardown path, undoing
 * whatever the flags and pointers show was made, and Tell records each failure as the save's
 * failure.
 */
#include "ZnxAVILoader.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <system_error>

#include "CEBFormat.h"
#include "CEBLog.h"
#include "CEBSurface.h"
#include "CEBSurfaceConverter.h"
#include "ZnContext.h"

using namespace avi;

namespace {

CEBFormat FilmFormat() { return CEBFormat::BGR(); }

} // namespace

// ReleaseFilm frees the film. The BGR surface outlives single films and is freed only here.
ZnxAVILoader::~ZnxAVILoader() {
  ReleaseFilm();
  if (m_pBGR)
    m_pBGR->Release();
}

// The log line always carries `why` and the path. The recorded reason is the system's message when
// error is nonzero, and `why` otherwise.
bool ZnxAVILoader::Tell(const std::string &why, int error) {
  const std::string reason = error != 0 ? std::generic_category().message(error) : why;
  CEBLog::Error(CEBString("[ZnxAVILoader] ") + why.c_str() + " [" + m_Path.c_str() + "]" +
                (error != 0 ? ": " + reason : std::string()).c_str());
  SetSaveFailure({CEBString(m_Path.c_str()), CEBString(reason.c_str())});
  return false;
}

bool ZnxAVILoader::Fail(const std::string &why, int error) {
  Tell(why, error);
  ReleaseFilm();
  return false;
}

// Each handle is nulled and each flag cleared after release, so a second call does nothing. A
// failed release of the compressed stream, stream or file makes the result false but does not stop
// the rest.
bool ZnxAVILoader::ReleaseFilm() {
  bool ok = true;
  if (m_pCompressed && AVIStreamRelease(m_pCompressed) < 0)
    ok = false;
  m_pCompressed = nullptr;
  if (m_Chosen)
    ICCompressorFree(&m_Choice);
  m_Chosen = false;
  if (m_pStream && AVIStreamRelease(m_pStream) < 0)
    ok = false;
  m_pStream = nullptr;
  if (m_pFile && AVIFileRelease(m_pFile) < 0)
    ok = false;
  m_pFile = nullptr;
  // AVIFileExit pairs with the AVIFileInit in BeginSave; m_Started makes it run once per init.
  if (m_Started)
    AVIFileExit();
  m_Started = false;
  if (m_pConverter)
    m_pConverter->Release();
  m_pConverter = nullptr;
  return ok;
}

bool ZnxAVILoader::BeginSave(CEBString name, CEBSurface *frame, float rate, uint32_t) {
  // Any film still open from an earlier BeginSave is let go first, and the last failure is
  // cleared.
  ReleaseFilm();
  SetSaveFailure({});
  m_Path = std::string(name.GetView()) + ".avi";
  if (!frame || frame->GetWidth() < 1 || frame->GetHeight() < 1)
    return Fail("No frame to take the film's size from");
  // For example, 29.97 passes and becomes 29 frames per second, while 0.5, NaN or infinity fail.
  if (!std::isfinite(rate) || rate < 1.0f || rate > 1e6f)
    return Fail("No whole frame rate in " + std::to_string(rate));
  const uint32_t fps = uint32_t(rate);
  const int32_t width = frame->GetWidth(), height = frame->GetHeight();
  // The stream header keeps the frame's sides in 16 signed bits, and the
  // OpenDML index a frame's bytes in 31.
  if (width > INT16_MAX || height > INT16_MAX || uint64_t(PaddedRow(width)) * uint64_t(height) > UINT32_MAX / 2)
    return Fail("Frames too large for a film");

  // The structures are reset before filling, so no field from a previous film survives.
  m_Header = AVISTREAMINFO();
  m_Header.fccType = streamtypeVIDEO;
  m_Header.dwScale = 1;
  m_Header.dwRate = fps;
  m_Header.dwQuality = -1;
  m_Header.rcFrame = {0, 0, width, height};
  m_Format = BITMAPINFOHEADER();
  m_Format.biSize = 40;
  m_Format.biWidth = width;
  m_Format.biHeight = height;
  m_Format.biPlanes = 1;
  m_Format.biBitCount = 24;
  m_Format.biCompression = BI_RGB;
  // Rows padded to 4 bytes, as every reader of such frames expects.
  m_Format.biSizeImage = PaddedRow(width) * uint32_t(height);
  m_Choice = COMPVARS();
  m_Choice.cbSize = 64;
  m_Choice.dwFlags = ICMF_COMPVARS_VALID;
  // The key-frame interval offered to the chooser starts at the frame rate.
  m_Choice.lKey = int32_t(fps);
  m_Choice.lDataRate = 0;
  m_Choice.lQ = -1;

  // m_Started is set right after init, so every later Fail also ends the library through
  // ReleaseFilm.
  AVIFileInit();
  m_Started = true;
  if (AVIFileOpen(&m_pFile, m_Path.c_str(), OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK)
    return Fail("Could not open the film", AVIGetSystemError());
  if (AVIFileCreateStream(m_pFile, &m_pStream, &m_Header) != AVIERR_OK)
    return Fail("Could not make the film's stream");
  // A cancelled chooser is not treated as an error. The film is released without Tell, so no
  // failure is logged or recorded.
  if (!ICCompressorChoose(nullptr, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, &m_Format, nullptr, &m_Choice,
                          "Choose Compressor")) {
    ReleaseFilm();
    return false;
  }
  // Set only after a successful choice, so ICCompressorFree runs only on a filled COMPVARS.
  m_Chosen = true;
  AVICOMPRESSOPTIONS options;
  options.fccType = m_Choice.fccType;
  options.fccHandler = m_Choice.fccHandler;
  options.dwKeyFrameEvery = uint32_t(m_Choice.lKey);
  options.dwQuality = uint32_t(m_Choice.lQ);
  // COMPVARS gives the data rate in kilobytes per second and the stream options take bytes, hence
  // the factor 1024.
  options.dwBytesPerSecond = uint32_t(m_Choice.lDataRate) * 1024;
  options.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_DATARATE | AVICOMPRESSF_VALID;
  if (AVIMakeCompressedStream(&m_pCompressed, m_pStream, &options, nullptr) != AVIERR_OK)
    return Fail("Could not make the compressed stream");
  if (AVIStreamSetFormat(m_pCompressed, 0, &m_Format, sizeof m_Format) != AVIERR_OK)
    return Fail("Could not write the film's header", AVIGetSystemError());

  CEBFormat film = FilmFormat();
  // The BGR surface is reused across films of one size and remade only when the size changes.
  if (m_pBGR && (m_pBGR->GetWidth() != width || m_pBGR->GetHeight() != height)) {
    m_pBGR->Release();
    m_pBGR = nullptr;
  }
  if (!m_pBGR) {
    m_pBGR = new CEBSurface;
    m_pBGR->AddRef();
    if (!m_pBGR->Create(film, width, height))
      return Fail("Out of memory");
  }
  // For example, width 1000 gives 3000 bytes, already a multiple of 4, so the buffer stays empty
  // and SaveFrame writes the surface directly. Width 1001 needs the zero-filled padded buffer.
  if (PaddedRow(width) != uint32_t(width) * 3)
    m_Padded.assign(m_Format.biSizeImage, 0);
  else
    m_Padded.clear();
  return true;
}

// The converter is made on the first frame from that frame's format and reused for the rest of the
// film. Checks before writing report a failure but leave the film open for later frames.
bool ZnxAVILoader::SaveFrame(int32_t index, CEBSurface *frame) {
  SetSaveFailure({});
  if (!m_pCompressed || !frame || index < 0)
    return false;
  // The film holds three bytes per pixel: a fourth component would be lost.
  const CEBFormat *format = frame->GetFormat();
  if (!format->Is888() || !format->IsComponent(0, 1, 2, 255))
    return Tell("Frame " + std::to_string(index) + " is not of the film's three components");
  if (frame->GetWidth() != m_Format.biWidth || frame->GetHeight() != m_Format.biHeight)
    return Tell("Frame " + std::to_string(index) + " is not of the film's size");
  if (!m_pConverter) {
    CEBFormat film = FilmFormat();
    m_pConverter = ZnContext::GetSurfaceMgr()->GetConverter(frame->GetFormat(), &film);
    if (!m_pConverter)
      return Tell("No converter to the film's pixels");
  }
  if (!m_pConverter->Convert(frame, m_pBGR))
    return Tell("Frame " + std::to_string(index) + " could not be converted");
  const unsigned char *pixels = m_pBGR->Lock(false);
  bool ok = pixels != nullptr;
  // Each surface row is copied to its padded place. The padding bytes stay zero from the assign in
  // BeginSave.
  if (ok && !m_Padded.empty()) {
    const size_t row = size_t(m_pBGR->GetPitch()), padded = PaddedRow(m_Format.biWidth);
    for (int32_t y = 0; y < m_Format.biHeight; ++y)
      std::memcpy(m_Padded.data() + size_t(y) * padded, pixels + size_t(y) * row, row);
    pixels = m_Padded.data();
  }
  // Every frame is written as one key-frame sample at its own index.
  const bool written = ok && AVIStreamWrite(m_pCompressed, index, 1, pixels, long(m_Format.biSizeImage),
                                            AVIIF_KEYFRAME, nullptr, nullptr) == AVIERR_OK;
  // Unlock runs whether or not the write happened.
  m_pBGR->Unlock(false);
  if (!written)
    return Tell("Could not write frame " + std::to_string(index), ok ? AVIGetSystemError() : 0);
  return true;
}

// Without an open file it succeeds at once and leaves the last failure untouched.
bool ZnxAVILoader::EndSave() {
  if (!m_pFile)
    return true;
  SetSaveFailure({});
  // Tell is reached only when ReleaseFilm reports a failed release, and it makes the result false.
  return ReleaseFilm() || Tell("Could not end the film", AVIGetSystemError());
}

// A format with a fourth component is refused outright. Otherwise the format is supported exactly
// when the surface manager has a converter to BGR; that converter is released at once, since only
// its existence matters.
bool ZnxAVILoaderEntry::SupportsFormat(CEBFormat *format) {
  if (!format || format->GetComponent(3) != CEBFormat::None)
    return false;
  CEBFormat film = FilmFormat();
  CEBSurfaceConverter *converter = ZnContext::GetSurfaceMgr()->GetConverter(format, &film);
  if (!converter)
    return false;
  converter->Release();
  return true;
}
