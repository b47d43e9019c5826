#pragma once

#include <cstdint>
#include <memory>

#include "CEBSignal.h"
#include "ZnContext.h"
#include "ZnShader.h"
#include "ZnTextureUpload.h"

class CEBSurface;
class ZnImage;
class ZnInterpolator;

// Shows an image as a textured rectangle of its surface's size, 128 pixels
// to the unit, centred on the cell that draws it. It keeps one OpenGL
// texture made from the image's surface: made again when the image or its
// surface changes, uploaded again into the same name when "ShaderQuality" or
// the OpenGL context changes, deleted when the image goes.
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
  uint32_t GetTexture() const { return m_Texture; }
  // What the last upload handed to OpenGL or GLU.
  const ZnTextureUploadResult &GetUpload() const { return m_Upload; }

private:
  ZnImage *GetSlotImage() const;
  void OnImageChanged(float time, void *previous, void *current, uintptr_t data);
  void OnSurfaceChanged(CEBSurface *previous, CEBSurface *current, uintptr_t data);
  void OnImageRemoved(ZnImage *image, uintptr_t data);
  void OnContextChanged(uintptr_t data);
  void OnQualityChanged(void *previous, void *current, uintptr_t data);
  void SetImage(ZnImage *image);
  void SurfaceChanged(CEBSurface *previous, CEBSurface *current);
  void Upload(CEBSurface &surface);
  void UploadAgain();
  void DeleteTexture();
  void StopListening();
  bool ReadFile(const CEBString &path, ZnImage &image);

  // The channel listened to, with a reference of ours, so that taking the
  // listener out again never reaches a channel that a new read let go.
  ZnInterpolator *m_pImageChannel = nullptr;
  ZnImage *m_pImage = nullptr;
  // The surface the texture was made from, and its size then.
  CEBSurface *m_pSurface = nullptr;
  int32_t m_SurfaceWidth = 0;
  int32_t m_SurfaceHeight = 0;
  uint32_t m_Texture = 0;
  ZnTextureUploadResult m_Upload;
  // Class-wide events leave the callback objects to their listeners.
  std::unique_ptr<ZnContextChangedSignal> m_pContextSignal;
  std::unique_ptr<CEBBaseSignal<ZnImage *>> m_pImageRemoveSignal;
};
