#pragma once

#include <cstdint>

#include "ZnImage.h"

class ZnInterpolator;

// An image whose surface is loaded from the file that its "Path" channel
// names, again whenever the path changes.
class ZnxStaticFileImage : public ZnImage {
public:
  static constexpr uint32_t m_ClassId = 1818;

  ZnxStaticFileImage();
  ~ZnxStaticFileImage() override;
  ZnxStaticFileImage(const ZnxStaticFileImage &) = delete;
  ZnxStaticFileImage &operator=(const ZnxStaticFileImage &) = delete;

  uint32_t GetClassId() override { return m_ClassId; }
  // Listens to the "Path" channel (once, also when read again).
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;

private:
  void OnPathChanged(float time, void *previous, void *current, uintptr_t data);
  void StopListening();

  // The channel listened to, with a reference of ours, so that taking the
  // listener out again never reaches a channel that a new read let go.
  ZnInterpolator *m_pPathChannel = nullptr;
};
