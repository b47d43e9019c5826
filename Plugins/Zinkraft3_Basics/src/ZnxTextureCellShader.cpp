#include "ZnxTextureCellShader.h"

#include <GL/gl.h>

#include <cstring>

#include "CEBData.h"
#include "CEBFileStream.h"
#include "CEBLog.h"
#include "CEBRegistry.h"
#include "CEBStaticSurfaceLoader.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "internal/DefaultTexts.h"

namespace {

constexpr uint32_t kPathId = 1804;
constexpr char kQuality[] = "ShaderQuality";
// 128 pixels of the image make one unit of the cell.
constexpr double kPixelsPerUnit = 128.0;

const char kDefaultRecord[] =
    "Record {" ZNX_PIVOT_CHANNEL
    "ZnxStaticInterpolatorSignaler {\tName { \"Image\" }\tLogicalId { 1805 }\tInput { \"ZnImage\", 1 }"
    "\tOutput { \"ZnImage\", 1 }\tKeyframeList {} }}";

void Square(GLenum mode) {
  glBegin(mode);
  glVertex2d(-0.5, -0.5);
  glVertex2d(-0.5, 0.5);
  glVertex2d(0.5, 0.5);
  glVertex2d(0.5, -0.5);
  glEnd();
}

// A unit square's outline with a cross at its centre.
void Outline() {
  Square(GL_LINE_LOOP);
  glBegin(GL_LINES);
  glVertex2d(-0.1, 0);
  glVertex2d(0.1, 0);
  glVertex2d(0, 0.1);
  glVertex2d(0, -0.1);
  glEnd();
}

} // namespace

ZnxTextureCellShader::ZnxTextureCellShader() {
  const auto data = reinterpret_cast<uintptr_t>(this);
  CEBRegistry::SetDefaultu8(kQuality, 2);
  CEBRegistry::Connect(kQuality, new CEBSignalM<ZnxTextureCellShader, void *, void *>(
                                     this, &ZnxTextureCellShader::OnQualityChanged, data));
  // A deleted image is forgotten, never touched again.
  m_pImageRemoveSignal = std::make_unique<CEBSignalM<ZnxTextureCellShader, ZnImage *>>(
      this, &ZnxTextureCellShader::OnImageRemoved, data);
  ZnImage::OnRemoveConnectSignal(m_pImageRemoveSignal.get());
}

ZnxTextureCellShader::~ZnxTextureCellShader() {
  DeleteTexture();
  StopListening();
  if (m_pImage)
    m_pImage->OnChangedDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
  m_pImage = nullptr;
  ZnImage::OnRemoveDisconnectSignalById(m_pImageRemoveSignal->GetId());
  CEBRegistry::DisconnectByData(kQuality, reinterpret_cast<uintptr_t>(this));
}

const char *ZnxTextureCellShader::DefaultRecordText() { return kDefaultRecord; }

void ZnxTextureCellShader::StopListening() {
  if (m_pContextSignal) {
    ZnContext::OnContextChangedDisconnectSignalById(m_pContextSignal->GetId());
    m_pContextSignal.reset();
  }
  if (m_pImageChannel) {
    m_pImageChannel->OnEvaluateOutputDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
    m_pImageChannel->Release();
    m_pImageChannel = nullptr;
  }
}

bool ZnxTextureCellShader::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnShader::OnRead(parser, flags))
    return false;
  // Read again: the listeners of the former read go first.
  StopListening();
  const auto data = reinterpret_cast<uintptr_t>(this);
  m_pContextSignal =
      std::make_unique<CEBSignalM<ZnxTextureCellShader>>(this, &ZnxTextureCellShader::OnContextChanged, data);
  ZnContext::OnContextChangedConnectSignal(m_pContextSignal.get());
  ZnInterpolator *channel = GetRecord().Find(m_ImageId);
  if (channel && channel->GetOutputType() >= CEBData::m_FirstObjectType &&
      CEBRepository::IsDerivedFrom(channel->GetOutputType(), ZnImage::m_ClassId) && channel->GetOutputDim() == 1) {
    channel->AddRef();
    m_pImageChannel = channel;
    channel->OnEvaluateOutputConnectSignal(new CEBSignalM<ZnxTextureCellShader, float, void *, void *>(
        this, &ZnxTextureCellShader::OnImageChanged, data));
  } else if (channel) {
    CEBLog::Warning("[" + GetClassNameA() + " " + GetName() + "] channel " + static_cast<unsigned long>(m_ImageId) +
                    " [" + channel->GetName() + "] has the wrong value type or count, unused");
  }
  return true;
}

ZnImage *ZnxTextureCellShader::GetSlotImage() const {
  if (!m_pImageChannel || !m_pImageChannel->GetOutputData())
    return nullptr;
  auto *object = *static_cast<CEBFactoryObject **>(m_pImageChannel->GetOutputData());
  return object ? dynamic_cast<ZnImage *>(object) : nullptr;
}

void ZnxTextureCellShader::OnImageChanged(float, void *, void *current, uintptr_t) {
  auto *object = current ? *static_cast<CEBFactoryObject **>(current) : nullptr;
  SetImage(object ? dynamic_cast<ZnImage *>(object) : nullptr);
}

void ZnxTextureCellShader::SetImage(ZnImage *image) {
  const auto data = reinterpret_cast<uintptr_t>(this);
  CEBSurface *previous = nullptr;
  if (m_pImage) {
    m_pImage->OnChangedDisconnectSignalByData(data);
    previous = m_pImage->GetSurface();
    DeleteTexture();
  }
  m_pImage = image;
  if (image)
    image->OnChangedConnectSignal(new CEBSignalM<ZnxTextureCellShader, CEBSurface *, CEBSurface *>(
        this, &ZnxTextureCellShader::OnSurfaceChanged, data));
  SurfaceChanged(previous, image ? image->GetSurface() : nullptr);
}

void ZnxTextureCellShader::OnSurfaceChanged(CEBSurface *previous, CEBSurface *current, uintptr_t) {
  SurfaceChanged(previous, current);
}

void ZnxTextureCellShader::SurfaceChanged(CEBSurface *, CEBSurface *current) {
  if (!current) {
    DeleteTexture();
    return;
  }
  // The same surface at the same size keeps its texture name. The size is
  // the one the texture was made at: a surface reloaded in place at another
  // size gets a new name.
  const bool same = m_Texture && current == m_pSurface && current->GetWidth() == m_SurfaceWidth &&
                    current->GetHeight() == m_SurfaceHeight;
  if (!same) {
    DeleteTexture();
    GLuint name = 0;
    // Without a current GL context no name is made, and none is kept.
    glGenTextures(1, &name);
    m_Texture = name;
  }
  if (m_Texture)
    Upload(*current);
}

void ZnxTextureCellShader::Upload(CEBSurface &surface) {
  const unsigned char *pixels = surface.Lock(false);
  m_Upload = ZnUploadTexture(m_Texture, *surface.GetFormat(), surface.GetWidth(), surface.GetHeight(), pixels,
                             m_Qualities, CEBRegistry::Getu8(kQuality));
  surface.Unlock(false);
  m_pSurface = &surface;
  m_SurfaceWidth = surface.GetWidth();
  m_SurfaceHeight = surface.GetHeight();
  // A surface that gives no image (another pixel format, no pixels) leaves
  // no texture, so nothing draws.
  if (!m_Upload.uploaded)
    DeleteTexture();
}

void ZnxTextureCellShader::UploadAgain() {
  if (!m_Texture || !m_pImage || !m_pImage->GetSurface())
    return;
  Upload(*m_pImage->GetSurface());
}

void ZnxTextureCellShader::DeleteTexture() {
  if (!m_Texture)
    return;
  const GLuint name = m_Texture;
  glDeleteTextures(1, &name);
  m_Texture = 0;
  m_pSurface = nullptr;
}

void ZnxTextureCellShader::OnImageRemoved(ZnImage *image, uintptr_t) {
  if (image != m_pImage)
    return;
  DeleteTexture();
  m_pImage = nullptr;
}

void ZnxTextureCellShader::OnContextChanged(uintptr_t) { UploadAgain(); }

void ZnxTextureCellShader::OnQualityChanged(void *, void *, uintptr_t) { UploadAgain(); }

void ZnxTextureCellShader::Draw(ZnGeometry *, uint32_t flags) {
  CEBSurface *surface = m_pImage ? m_pImage->GetSurface() : nullptr;
  if (!m_Texture || !surface)
    return;
  const double sx = surface->GetWidth() / kPixelsPerUnit;
  const double sy = surface->GetHeight() / kPixelsPerUnit;
  if (flags & 0x5) {
    glPushMatrix();
    glScaled(sx, sy, 1);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex2d(-0.5, -0.5);
    glTexCoord2d(0, 1);
    glVertex2d(-0.5, 0.5);
    glTexCoord2d(1, 1);
    glVertex2d(0.5, 0.5);
    glTexCoord2d(1, 0);
    glVertex2d(0.5, -0.5);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
  }
  if (flags & 0x8) {
    glPushMatrix();
    glScaled(sx, sy, 1);
    Outline();
    glPopMatrix();
  }
  if (flags & 0x2) {
    glPushMatrix();
    glScaled(sx, sy, 1);
    Square(GL_QUADS);
    glPopMatrix();
  }
}

void ZnxTextureCellShader::Refresh() {
  ZnImage *image = GetSlotImage();
  if (!image)
    return;
  ZnInterpolator *pathChannel = image->GetRecord().Find(kPathId);
  if (!pathChannel || pathChannel->GetInputType() != CEBData::TypePATHNAME || pathChannel->GetInputDim() != 1)
    return;
  CEBString path;
  if (ZnKeyframe *key = pathChannel->Get(0.0f); key && key->GetData())
    path = *static_cast<CEBString *>(key->GetData());
  if (path.IsEmpty())
    return;
  path = ZnContext::GetSurfaceMgr()->RelToAbs(path);
  if (!CEBFileStream::IsFile(path)) {
    CEBLog::Warning("[" + GetName() + "] cannot reload [" + path + "]: the file does not exist");
    return;
  }
  if (ReadFile(path, *image))
    OnReloadEmitSignal(this);
}

bool ZnxTextureCellShader::ReadFile(const CEBString &path, ZnImage &image) {
  CEBSurfaceMgr *manager = ZnContext::GetSurfaceMgr();
  CEBStaticSurfaceLoader *loader = manager->GetStaticLoader(path, 0);
  if (!loader) {
    CEBLog::Warning("[" + GetName() + "] no loader reads [" + path + "]");
    return false;
  }
  // The file is read into a surface of its own first, so that a failed read
  // leaves the picture the image shows.
  CEBSurface fresh;
  CEBPtrArray<CEBSurface> surfaces(64);
  surfaces.AddLast(&fresh);
  const bool loaded = loader->LoadSurfaces(path, &surfaces, 0) && fresh.IsCreated();
  // Further images of the file are not wanted.
  for (int32_t i = surfaces.GetSize() - 1; i >= 1; --i)
    delete surfaces.GetAt(i);
  if (!loaded) {
    CEBLog::Error("[" + GetName() + "] could not reload [" + path + "]");
    return false;
  }
  if (!image.GetSurface()) {
    // An image that lost its surface is given one the surface manager keeps.
    CEBPtrArray<CEBSurface> cached(64);
    if (!manager->LoadStatic(path, &cached, 0) || cached.GetSize() < 1) {
      CEBLog::Error("[" + GetName() + "] could not reload [" + path + "]");
      return false;
    }
    image.SetSurface(cached.GetFirst());
  }
  CEBSurface &target = *image.GetSurface();
  target.Destroy();
  unsigned char *pixels = target.Create(*fresh.GetFormat(), fresh.GetWidth(), fresh.GetHeight());
  if (!pixels) {
    CEBLog::Error("[" + GetName() + "] no memory to reload [" + path + "]");
    return false;
  }
  std::memcpy(pixels, fresh.GetData(), static_cast<std::size_t>(fresh.GetSize()));
  // The write unlock tells the image, and through it this shader, of the
  // new pixels.
  target.Lock(true);
  target.Unlock(true);
  return true;
}
