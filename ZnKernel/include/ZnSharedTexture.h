#pragma once

#include "CEBSignal.h"
#include "ZnKernelExport.h"
#include "ZnTextureUpload.h"

#include <cstdint>
#include <memory>
#include <span>

class CEBSurface;
class ZnImage;

// The OpenGL texture of one image as one quality table fills it, shared by
// every shader that shows that image with that table: uploaded once, again
// once when the image, its surface, "ShaderQuality" or the context changes,
// and deleted with its last holder. The same surface at the same size keeps
// its texture name; without a current context no name is made. A surface
// without pixels leaves no name.
class ZNKERNEL_API ZnSharedTexture {
public:
  // What a surface of a layout that is not uploaded leaves.
  enum class OtherLayout : uint8_t {
    // No name: the holder draws nothing.
    NoTexture,
    // The name, bound with its parameters set and no image: the holder
    // still draws (and is picked) with it.
    NameWithoutImage,
  };

  // The texture of image under table (a table of static storage: it is the
  // key, with the image and the rule); made and uploaded if no holder has it
  // yet.
  static std::shared_ptr<ZnSharedTexture> Acquire(ZnImage &image, std::span<const ZnTextureQuality> table,
                                                  OtherLayout other = OtherLayout::NoTexture);
  // A removed image is never touched again: its textures are deleted and
  // their holders see no name from now on. Called by the first holder that
  // hears of the removal, before it lets go.
  static void Forget(const ZnImage *image);

  ~ZnSharedTexture();
  ZnSharedTexture(const ZnSharedTexture &) = delete;
  ZnSharedTexture &operator=(const ZnSharedTexture &) = delete;

  // The OpenGL texture name; 0 while there is none.
  uint32_t GetName() const { return m_Name; }
  // Binds the texture to GL_TEXTURE_2D unless it is bound there already.
  void Bind() const;
  // What the last upload handed to OpenGL or GLU.
  const ZnTextureUploadResult &GetUpload() const { return m_Upload; }
  // How many uploads the texture has had.
  uint32_t GetUploads() const { return m_Uploads; }

private:
  ZnSharedTexture(ZnImage &image, std::span<const ZnTextureQuality> table, OtherLayout other);
  void OnSurfaceChanged(CEBSurface *previous, CEBSurface *current, uintptr_t data);
  void OnContextChanged(uintptr_t data);
  void OnQualityChanged(void *previous, void *current, uintptr_t data);
  void SurfaceChanged(CEBSurface *current);
  void Upload(CEBSurface &surface);
  void UploadAgain();
  void DeleteName();

  ZnImage *m_pImage;
  std::span<const ZnTextureQuality> m_Table;
  OtherLayout m_Other;
  // The surface the texture was made from, and its size then.
  CEBSurface *m_pSurface = nullptr;
  int32_t m_SurfaceWidth = 0;
  int32_t m_SurfaceHeight = 0;
  uint32_t m_Name = 0;
  ZnTextureUploadResult m_Upload;
  uint32_t m_Uploads = 0;
  // The class-wide event leaves its callback object to its listener.
  std::unique_ptr<CEBBaseSignal<>> m_pContextSignal;
};
