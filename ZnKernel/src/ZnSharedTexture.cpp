#include "ZnSharedTexture.h"

#include <GL/gl.h>

#include <map>
#include <tuple>

#include "CEBRegistry.h"
#include "CEBSurface.h"
#include "ZnContext.h"
#include "ZnImage.h"

namespace {

constexpr char kQuality[] = "ShaderQuality";

using Key = std::tuple<const ZnImage *, const ZnTextureQuality *, ZnSharedTexture::OtherLayout>;

std::map<Key, std::weak_ptr<ZnSharedTexture>> &Textures() {
  static std::map<Key, std::weak_ptr<ZnSharedTexture>> textures;
  return textures;
}

} // namespace

std::shared_ptr<ZnSharedTexture> ZnSharedTexture::Acquire(ZnImage &image, std::span<const ZnTextureQuality> table,
                                                          OtherLayout other) {
  std::weak_ptr<ZnSharedTexture> &slot = Textures()[Key(&image, table.data(), other)];
  if (auto held = slot.lock()) {
    // One made without a current context is given its name now.
    if (!held->m_Name)
      held->SurfaceChanged(image.GetSurface());
    return held;
  }
  std::shared_ptr<ZnSharedTexture> made(new ZnSharedTexture(image, table, other));
  slot = made;
  made->SurfaceChanged(image.GetSurface());
  return made;
}

void ZnSharedTexture::Forget(const ZnImage *image) {
  auto &textures = Textures();
  for (auto it = textures.begin(); it != textures.end();) {
    if (std::get<0>(it->first) != image) {
      ++it;
      continue;
    }
    if (auto held = it->second.lock()) {
      held->DeleteName();
      // The image still announces its last change as it goes: the listener
      // leaves now, while the image is whole.
      const_cast<ZnImage *>(image)->OnChangedDisconnectSignalByData(reinterpret_cast<uintptr_t>(held.get()));
      held->m_pImage = nullptr;
    }
    it = textures.erase(it);
  }
}

ZnSharedTexture::ZnSharedTexture(ZnImage &image, std::span<const ZnTextureQuality> table, OtherLayout other)
    : m_pImage(&image), m_Table(table), m_Other(other) {
  const auto data = reinterpret_cast<uintptr_t>(this);
  CEBRegistry::SetDefaultu8(kQuality, 2);
  CEBRegistry::Connect(kQuality, new CEBSignalM<ZnSharedTexture, void *, void *>(
                                     this, &ZnSharedTexture::OnQualityChanged, data));
  m_pContextSignal = std::make_unique<CEBSignalM<ZnSharedTexture>>(this, &ZnSharedTexture::OnContextChanged, data);
  ZnContext::OnContextChangedConnectSignal(m_pContextSignal.get());
  image.OnChangedConnectSignal(
      new CEBSignalM<ZnSharedTexture, CEBSurface *, CEBSurface *>(this, &ZnSharedTexture::OnSurfaceChanged, data));
}

ZnSharedTexture::~ZnSharedTexture() {
  DeleteName();
  const auto data = reinterpret_cast<uintptr_t>(this);
  if (m_pImage) {
    m_pImage->OnChangedDisconnectSignalByData(data);
    auto &textures = Textures();
    // A holder that let go last leaves its slot; a slot already taken by a
    // newer texture stays.
    if (auto it = textures.find(Key(m_pImage, m_Table.data(), m_Other)); it != textures.end() && it->second.expired())
      textures.erase(it);
  }
  ZnContext::OnContextChangedDisconnectSignalById(m_pContextSignal->GetId());
  CEBRegistry::DisconnectByData(kQuality, data);
}

void ZnSharedTexture::OnSurfaceChanged(CEBSurface *, CEBSurface *current, uintptr_t) { SurfaceChanged(current); }

void ZnSharedTexture::OnContextChanged(uintptr_t) { UploadAgain(); }

void ZnSharedTexture::OnQualityChanged(void *, void *, uintptr_t) { UploadAgain(); }

void ZnSharedTexture::SurfaceChanged(CEBSurface *current) {
  // An image without a surface shows nothing, not its former picture.
  if (!current) {
    DeleteName();
    return;
  }
  // A surface reloaded in place at another size gets a new name.
  const bool same = m_Name && current == m_pSurface && current->GetWidth() == m_SurfaceWidth &&
                    current->GetHeight() == m_SurfaceHeight;
  if (!same) {
    DeleteName();
    GLuint name = 0;
    glGenTextures(1, &name);
    m_Name = name;
  }
  if (m_Name)
    Upload(*current);
}

void ZnSharedTexture::Upload(CEBSurface &surface) {
  const unsigned char *pixels = surface.Lock(false);
  m_Upload = ZnUploadTexture(m_Name, *surface.GetFormat(), surface.GetWidth(), surface.GetHeight(), pixels, m_Table,
                             CEBRegistry::Getu8(kQuality));
  surface.Unlock(false);
  ++m_Uploads;
  m_pSurface = &surface;
  m_SurfaceWidth = surface.GetWidth();
  m_SurfaceHeight = surface.GetHeight();
  // A surface without pixels leaves no texture, so nothing draws; one of
  // another layout as the holder's rule says.
  if (!m_Upload.uploaded && (m_Upload.empty || m_Other == OtherLayout::NoTexture))
    DeleteName();
}

void ZnSharedTexture::UploadAgain() {
  if (m_Name && m_pImage && m_pImage->GetSurface())
    Upload(*m_pImage->GetSurface());
}

void ZnSharedTexture::Bind() const {
  // Mesa rebinds even the bound name when the context shares its names with
  // another, and revalidates the texture state before the next draw: with
  // one texture shared by many shaders that is a cost on every draw.
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  if (static_cast<GLuint>(bound) != m_Name)
    glBindTexture(GL_TEXTURE_2D, m_Name);
}

void ZnSharedTexture::DeleteName() {
  if (!m_Name)
    return;
  const GLuint name = m_Name;
  glDeleteTextures(1, &name);
  m_Name = 0;
  m_pSurface = nullptr;
}
