/*
 * Textures geometry with the image that its image channel holds. OnRead hooks OnImageChanged to
 * that channel, and each new image goes through SetImage, which acquires a texture shared through
 * ZnSharedTexture at the qualities below. A class-wide image-removal event drops the texture when
 * the shown image is deleted. Draw binds that texture for the textured passes, and Refresh reloads
 * the image's file into its existing surface.
 */
#include "ZnxTextureShader.h"

#include "internal/Channels.h"

#include <GL/gl.h>

#include <string>

#include "CEBData.h"
#include "CEBImagePath.h"
#include "CEBRegistry.h"
#include "CEBStaticSurfaceLoader.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "ZnContext.h"
#include "ZnGeometry.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"

namespace {
constexpr uint32_t kImageId = 1805;
constexpr char kQuality[] = "ShaderQuality";
// 2 full-size mipmaps, 1 mipmaps of a half-size copy, anything else one
// reduced nearest-filtered level.
constexpr ZnTextureQuality kQualities[] = {{2, ZnTextureLevels::Mipmaps}, {1, ZnTextureLevels::HalfMipmaps}};

} // namespace

ZnxTextureShader::ZnxTextureShader() {
  // Gives the quality preference the default 2, the full-size mipmaps entry of the table.
  CEBRegistry::SetDefaultu8(kQuality, 2);
  // A deleted image is forgotten, never touched again.
  m_pImageRemoveSignal = std::make_unique<CEBSignalM<ZnxTextureShader, ZnImage *>>(
      this, &ZnxTextureShader::OnImageRemoved, reinterpret_cast<uintptr_t>(this));
  ZnImage::OnRemoveConnectSignal(m_pImageRemoveSignal.get());
}

ZnxTextureShader::~ZnxTextureShader() {
  // The texture goes first, then the channel hook and the image. The class-wide removal listener
  // goes last, so it stays connected for as long as the shader holds an image.
  m_pTexture.reset();
  StopListening();
  m_pImage = nullptr;
  ZnImage::OnRemoveDisconnectSignalById(m_pImageRemoveSignal->GetId());
}

void ZnxTextureShader::StopListening() {
  if (m_pImageChannel) {
    m_pImageChannel->OnEvaluateOutputDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
    m_pImageChannel->Release();
    m_pImageChannel = nullptr;
  }
}

bool ZnxTextureShader::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnShader::OnRead(parser, flags))
    return false;
  // Read again: the listeners of the former read go first.
  StopListening();
  const auto data = reinterpret_cast<uintptr_t>(this);
  ZnInterpolator *channel = GetRecord().Find(kImageId);
  // Only a channel whose output is an object type with at least one component is listened to.
  if (channel && channel->GetOutputType() >= CEBData::m_FirstObjectType && channel->GetOutputDim() >= 1) {
    channel->AddRef();
    m_pImageChannel = channel;
    channel->OnEvaluateOutputConnectSignal(new CEBSignalM<ZnxTextureShader, float, void *, void *>(
        this, &ZnxTextureShader::OnImageChanged, data));
  }
  return true;
}

ZnImage *ZnxTextureShader::GetSlotImage() const {
  if (!m_pImageChannel || !m_pImageChannel->GetOutputData())
    return nullptr;
  // The channel's output is a slot holding an object pointer; dynamic_cast turns any object that
  // is not an image into null.
  auto *object = *static_cast<CEBFactoryObject **>(m_pImageChannel->GetOutputData());
  return object ? dynamic_cast<ZnImage *>(object) : nullptr;
}

void ZnxTextureShader::OnImageChanged(float, void *, void *current, uintptr_t) {
  auto *object = current ? *static_cast<CEBFactoryObject **>(current) : nullptr;
  SetImage(object ? dynamic_cast<ZnImage *>(object) : nullptr);
}

void ZnxTextureShader::SetImage(ZnImage *image) {
  m_pImage = image;
  // A surface of a layout that is not uploaded still draws the geometry,
  // with a texture that has no image, so that it is seen and picked.
  m_pTexture =
      image ? ZnSharedTexture::Acquire(*image, kQualities, ZnSharedTexture::OtherLayout::NameWithoutImage) : nullptr;
}

void ZnxTextureShader::OnImageRemoved(ZnImage *image, uintptr_t) {
  // Removal of any other image is ignored.
  if (image != m_pImage)
    return;
  // The shared entry for the image is forgotten, as well as this shader's own reference to the
  // texture.
  ZnSharedTexture::Forget(image);
  m_pTexture.reset();
  m_pImage = nullptr;
}

void ZnxTextureShader::Draw(ZnGeometry *geometry, uint32_t flags) {
  const uint32_t texture = GetTexture();
  if (!texture || !geometry)
    return;
  // Both blocks run when flags carry bits of both groups, so flags 0x3 draws once textured and
  // once untextured. GL_MODULATE multiplies the texture colour by the fragment colour.
  if (flags & 0x5) {
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    m_pTexture->Bind();
    geometry->Draw(flags);
    glDisable(GL_TEXTURE_2D);
  }
  if (flags & 0xA)
    geometry->Draw(flags);
}

void ZnxTextureShader::Refresh() {
  ZnImage *image = GetSlotImage();
  if (!image || !image->GetSurface())
    return;
  ZnInterpolator *pathChannel = image->GetRecord().Find(znx::kPathId);
  if (!pathChannel || pathChannel->GetInputType() != znx::kTypePathName)
    return;
  CEBString path;
  // The path is the path channel's key at time 0; a missing key or empty key data leaves the path
  // empty, which stops the reload.
  if (ZnKeyframe *key = pathChannel->Get(0.0f); key && key->GetData())
    path = *static_cast<CEBString *>(key->GetData());
  if (path.IsEmpty() || !CEBImagePath(path).Exists())
    return;
  CEBStaticSurfaceLoader *loader = ZnContext::GetSurfaceMgr()->GetStaticLoader(path, 0);
  if (!loader)
    return;
  CEBPtrArray<CEBSurface> surfaces(64);
  // The image's own surface is the array's only entry for the loader to fill, and OnReload is
  // emitted afterwards.
  surfaces.AddLast(image->GetSurface());
  loader->LoadSurfaces(path, &surfaces, 0);
  OnReloadEmitSignal(this);
}
