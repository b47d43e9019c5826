#pragma once

#include <cstdint>
#include <memory>

#include "CEBSignal.h"
#include "ZnContext.h"
#include "ZnShader.h"

class CEBSurface;
class ZnGeometry;
class ZnImage;
class ZnInterpolator;

// Draws geometry textured with its image: it keeps an OpenGL texture made
// from the image's surface, rebuilt when the image or its pixels change and
// uploaded again when the editing context or "ShaderQuality" changes.
class ZnxTextureShader : public ZnShader {
public:
  static constexpr uint32_t m_ClassId = 1816;

  ZnxTextureShader();
  ~ZnxTextureShader() override;
  ZnxTextureShader(const ZnxTextureShader &) = delete;
  ZnxTextureShader &operator=(const ZnxTextureShader &) = delete;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // Plain and accumulated passes (bits 1, 4) draw textured; picking and
  // selection passes (bits 2, 8) untextured. Nothing without a texture.
  void Draw(ZnGeometry *geometry, uint32_t flags) override;
  // Reloads the image's file into its current surface.
  void Refresh() override;

  // The OpenGL texture name; 0 while there is none.
  uint32_t GetTexture() const { return m_Texture; }

private:
  // The image that the "Image" channel holds now; null when none.
  ZnImage *GetSlotImage() const;
  void OnImageChanged(float time, void *previous, void *current, uintptr_t data);
  void OnSurfaceChanged(CEBSurface *previous, CEBSurface *current, uintptr_t data);
  void OnImageRemoved(ZnImage *image, uintptr_t data);
  void OnContextChanged(uintptr_t data);
  void OnQualityChanged(void *previous, void *current, uintptr_t data);
  // Follows the image: listens to it and rebuilds the texture from it.
  void SetImage(ZnImage *image);
  void Rebuild(CEBSurface *surface);
  void UploadAgain();
  void DeleteTexture();
  void StopListening();

  // The channel listened to, with a reference of ours, so that taking the
  // listener out again never reaches a channel that a new read let go.
  ZnInterpolator *m_pImageChannel = nullptr;
  // The image whose changes the shader follows.
  ZnImage *m_pImage = nullptr;
  uint32_t m_Texture = 0;
  // Class-wide events leave the callback objects to their listeners.
  std::unique_ptr<ZnContextChangedSignal> m_pContextSignal;
  std::unique_ptr<CEBBaseSignal<ZnImage *>> m_pImageRemoveSignal;
};
