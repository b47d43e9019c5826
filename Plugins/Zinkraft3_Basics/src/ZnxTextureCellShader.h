#pragma once

#include <cstdint>
#include <memory>

#include "CEBSignal.h"
#include "ZnShader.h"
#include "ZnSharedTexture.h"

class CEBSurface;
class ZnImage;
class ZnInterpolator;

// Shows an image as a textured rectangle of its surface's size, 128 pixels
// to the unit, centred on the cell that draws it. The OpenGL texture made
// from the image's surface is shared with every other cell shader showing the
// image: made again when the image's surface changes, uploaded again into
// the same name when "ShaderQuality" or the OpenGL context changes, deleted
// when the image goes.
class ZnxTextureCellShader final : public ZnShader {
public:
  static constexpr uint32_t m_ClassId = 2050;
  static constexpr uint32_t m_ImageId = 1805;
  // "ShaderQuality": 3 one linear level at the powers of two below the
  // sides, 2 full-size mipmaps, 1 mipmaps of a half-size copy, anything else
  // one nearest level at half those powers of two.
  static constexpr ZnTextureQuality m_Qualities[] = {
      {3, ZnTextureLevels::PowerOfTwo}, {2, ZnTextureLevels::Mipmaps}, {1, ZnTextureLevels::HalfMipmaps}};

  ZnxTextureCellShader();
  ~ZnxTextureCellShader() override;
  ZnxTextureCellShader(const ZnxTextureCellShader &) = delete;
  ZnxTextureCellShader &operator=(const ZnxTextureCellShader &) = delete;

  static const char *DefaultRecordText();

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // The geometry is not used: textured (0x1, 0x4), outlined with a centre
  // cross (0x8) and as a plain square (0x2), each that the flags hold.
  void Draw(ZnGeometry *geometry, uint32_t flags) override;
  // Reads the image's file again into its surface and announces OnReload;
  // a failed read leaves the picture as it was.
  void Refresh() override;

  // The OpenGL texture name; 0 while there is none.
  uint32_t GetTexture() const { return m_pTexture ? m_pTexture->GetName() : 0; }
  // What the last upload handed to OpenGL or GLU.
  const ZnTextureUploadResult &GetUpload() const { return m_pTexture ? m_pTexture->GetUpload() : m_NoUpload; }

private:
  ZnImage *GetSlotImage() const;
  void OnImageChanged(float time, void *previous, void *current, uintptr_t data);
  void OnImageRemoved(ZnImage *image, uintptr_t data);
  void SetImage(ZnImage *image);
  void StopListening();
  bool ReadFile(const CEBString &path, ZnImage &image);

  // The channel listened to, with a reference of ours, so that taking the
  // listener out again never reaches a channel that a new read let go.
  ZnInterpolator *m_pImageChannel = nullptr;
  ZnImage *m_pImage = nullptr;
  std::shared_ptr<ZnSharedTexture> m_pTexture;
  const ZnTextureUploadResult m_NoUpload;
  // The class-wide event leaves its callback object to its listener.
  std::unique_ptr<CEBBaseSignal<ZnImage *>> m_pImageRemoveSignal;
};
