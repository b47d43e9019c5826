#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AviFile.h"
#include "CEBDynamicSurfaceLoader.h"
#include "CEBDynamicSurfaceLoaderEntry.h"

class CEBSurface;
class CEBSurfaceConverter;

// The film writer: 24-bit frames into an AVI file, through the codec the user
// picks in "Choose Compressor" at every BeginSave. It reads nothing.
class ZnxAVILoader final : public CEBDynamicSurfaceLoader {
public:
  static constexpr uint32_t m_ClassId = 2059;

  ZnxAVILoader() = default;
  ~ZnxAVILoader() override;
  ZnxAVILoader(const ZnxAVILoader &) = delete;
  ZnxAVILoader &operator=(const ZnxAVILoader &) = delete;

  uint32_t GetClassId() override { return m_ClassId; }
  bool BeginLoad(CEBString) override { return false; }
  bool CanLoad(CEBString) override { return false; }
  // Opens name + ".avi" for frames of the template's size at the rate
  // (truncated); false, with nothing left made, when the user cancels the
  // chooser or the film cannot be started.
  bool BeginSave(CEBString name, CEBSurface *frame, float rate, uint32_t flags) override;
  // Ends the film, also after a frame that failed: it then plays the frames
  // before. False when its end could not be written. Without an open film
  // it does nothing.
  bool EndSave() override;
  bool SeekFrame(int32_t) override { return false; }
  bool SetFrameRate(float) override { return false; }
  bool LoadFrame(int32_t, CEBSurface *) override { return false; }
  // RGB frames of the template's size only (no alpha): their pixels as the
  // sample at index, on the disk when it returns. A frame that fails is
  // left out of the film whole.
  bool SaveFrame(int32_t index, CEBSurface *frame) override;
  bool EndLoad() override { return true; }

private:
  // Logs why the save failed and keeps the film's file with the reason (the
  // system's, when error holds one) as the save's failure; always false.
  bool Tell(const std::string &why, int error = 0);
  // The same, letting the film go.
  bool Fail(const std::string &why, int error = 0);
  // Releases what is made, in the reverse order; the result of ending the film.
  bool ReleaseFilm();

  avi::PAVIFILE m_pFile = nullptr;
  avi::PAVISTREAM m_pStream = nullptr;
  avi::PAVISTREAM m_pCompressed = nullptr;
  avi::AVISTREAMINFO m_Header;
  avi::BITMAPINFOHEADER m_Format;
  avi::COMPVARS m_Choice;
  bool m_Chosen = false;
  bool m_Started = false;
  std::string m_Path;
  CEBSurface *m_pBGR = nullptr;
  CEBSurfaceConverter *m_pConverter = nullptr;
  std::vector<unsigned char> m_Padded;
};

// Accepts the pixel formats that convert to the film's BGR bytes and carry
// no fourth component.
class ZnxAVILoaderEntry final : public CEBDynamicSurfaceLoaderEntry {
public:
  ZnxAVILoaderEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                    const CEBString &resourceName)
      : CEBDynamicSurfaceLoaderEntry(classId, className, popularName, resourceName, 2) {}
  bool SupportsFormat(CEBFormat *format) override;
  bool SupportsFile(CEBString) override { return false; }
};
