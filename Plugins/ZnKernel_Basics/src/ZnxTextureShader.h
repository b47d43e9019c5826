#pragma once

#include <cstdint>
#include <memory>

#include "CEBSignal.h"
#include "ZnShader.h"
#include "ZnSharedTexture.h"

class ZnGeometry;
class ZnImage;
class ZnInterpolator;

// Draws geometry textured with its image. The OpenGL texture made from the
// image's surface is shared with every other shader of the class that shows
// the image; it follows the image's pixels, the editing context and
// "ShaderQuality".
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
  uint32_t GetTexture() const { return m_pTexture ? m_pTexture->GetName() : 0; }

private:
  // The image that the "Image" channel holds now; null when none.
  ZnImage *GetSlotImage() const;
  void OnImageChanged(float time, void *previous, void *current, uintptr_t data);
  void OnImageRemoved(ZnImage *image, uintptr_t data);
  // Follows the image: holds its texture.
  void SetImage(ZnImage *image);
  void StopListening();

  // The channel listened to, with a reference of ours, so that taking the
  // listener out again never reaches a channel that a new read let go.
  ZnInterpolator *m_pImageChannel = nullptr;
  // The image shown.
  ZnImage *m_pImage = nullptr;
  std::shared_ptr<ZnSharedTexture> m_pTexture;
  // The class-wide event leaves its callback object to its listener.
  std::unique_ptr<CEBBaseSignal<ZnImage *>> m_pImageRemoveSignal;
};
