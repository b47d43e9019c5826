/*
 * Draws an image as a textured rectangle and keeps an OpenGL texture shared for it in step with
 * the image. OnRead finds the record's image channel, keeps a reference to it and listens to its
 * evaluated output. Each new output goes through OnImageChanged to SetImage, which acquires the
 * shared texture with the class's quality table. A class-wide image-removal listener, made in the
 * constructor and disconnected in the destructor, drops the texture when the shown image is
 * deleted. Refresh takes the image's path at time 0 and has ReadFile copy freshly loaded pixels
 * into the image's surface.
 */
#include "ZnxTextureCellShader.h"

#include "internal/SharedIds.h"
#include "internal/UnitSquare.h"

#include <GL/gl.h>

#include <cstring>

#include "CEBData.h"
#include "CEBImagePath.h"
#include "CEBLog.h"
#include "CEBRegistry.h"
#include "CEBStaticSurfaceLoader.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "ZnContext.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "internal/DefaultTexts.h"

namespace {

using znx::ids::kPathId;
using znx::ids::kPixelsPerUnit;

// The registry key that the header's quality table is chosen by; the constructor gives it a
// default of 2, the full-size mipmaps there.
constexpr char kQuality[] = "ShaderQuality";

// Its channel's LogicalId equals m_ImageId and it carries one ZnImage in and out, so a new
// shader's record holds a channel that passes OnRead's checks.
const char kTextureShaderRecord[] =
    "Record {" ZNX_PIVOT_CHANNEL
    "ZnxStaticInterpolatorSignaler {\tName { \"Image\" }\tLogicalId { 1805 }\tInput { \"ZnImage\", 1 }"
    "\tOutput { \"ZnImage\", 1 }\tKeyframeList {} }}";

// A unit square's outline with a cross at its centre.
void Outline() {
  znx::UnitSquare(GL_LINE_LOOP);
  // Two segments through the origin, each 0.2 long before Draw scales them to the surface's size.
  glBegin(GL_LINES);
  glVertex2d(-0.1, 0);
  glVertex2d(0.1, 0);
  glVertex2d(0, 0.1);
  glVertex2d(0, -0.1);
  glEnd();
}

} // namespace

ZnxTextureCellShader::ZnxTextureCellShader() {
  // The shader's address tags both listeners; StopListening disconnects the channel listener by
  // this same tag.
  const auto data = reinterpret_cast<uintptr_t>(this);
  CEBRegistry::SetDefaultu8(kQuality, 2);
  // A deleted image is forgotten, never touched again.
  m_pImageRemoveSignal = std::make_unique<CEBSignalM<ZnxTextureCellShader, ZnImage *>>(
      this, &ZnxTextureCellShader::OnImageRemoved, data);
  ZnImage::OnRemoveConnectSignal(m_pImageRemoveSignal.get());
}

// The texture goes first, then the channel listener and its reference, and last the removal
// listener, by the id it was connected with.
ZnxTextureCellShader::~ZnxTextureCellShader() {
  m_pTexture.reset();
  StopListening();
  m_pImage = nullptr;
  ZnImage::OnRemoveDisconnectSignalById(m_pImageRemoveSignal->GetId());
}

const char *ZnxTextureCellShader::DefaultRecordText() { return kTextureShaderRecord; }

// The pointer is cleared, so a second call, as from the destructor after a read, does nothing.
void ZnxTextureCellShader::StopListening() {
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
  ZnInterpolator *channel = GetRecord().Find(m_ImageId);
  // The channel is used only when its output is an object type derived from ZnImage and holds
  // exactly one value.
  if (channel && channel->GetOutputType() >= CEBData::m_FirstObjectType &&
      CEBRepository::IsDerivedFrom(channel->GetOutputType(), ZnImage::m_ClassId) && channel->GetOutputDim() == 1) {
    // This reference is the one StopListening releases.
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
  // The output holds a pointer to a factory object; a null one or one that is no ZnImage gives
  // null.
  auto *object = *static_cast<CEBFactoryObject **>(m_pImageChannel->GetOutputData());
  return object ? dynamic_cast<ZnImage *>(object) : nullptr;
}

void ZnxTextureCellShader::OnImageChanged(float, void *, void *current, uintptr_t) {
  auto *object = current ? *static_cast<CEBFactoryObject **>(current) : nullptr;
  SetImage(object ? dynamic_cast<ZnImage *>(object) : nullptr);
}

void ZnxTextureCellShader::SetImage(ZnImage *image) {
  m_pImage = image;
  // A null image clears the texture, so GetTexture returns 0 and Draw draws nothing.
  m_pTexture = image ? ZnSharedTexture::Acquire(*image, m_Qualities) : nullptr;
}

void ZnxTextureCellShader::OnImageRemoved(ZnImage *image, uintptr_t) {
  // Removal of any other image leaves this shader as it is.
  if (image != m_pImage)
    return;
  ZnSharedTexture::Forget(image);
  m_pTexture.reset();
  m_pImage = nullptr;
}

void ZnxTextureCellShader::Draw(ZnGeometry *, uint32_t flags) {
  CEBSurface *surface = m_pImage ? m_pImage->GetSurface() : nullptr;
  const uint32_t texture = GetTexture();
  if (!texture || !surface)
    return;
  // With 128 pixels to the unit, a 256 by 384 surface gives scales of 2 and 3, so the -0.5 to 0.5
  // square spans 2 by 3 units.
  const double sx = surface->GetWidth() / kPixelsPerUnit;
  const double sy = surface->GetHeight() / kPixelsPerUnit;
  // Either of the bits 0x1 or 0x4 gives the textured pass; each pass pushes and pops the matrix,
  // so the caller's transform is left unchanged.
  if (flags & 0x5) {
    glPushMatrix();
    glScaled(sx, sy, 1);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    m_pTexture->Bind();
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
    znx::UnitSquare(GL_QUADS);
    glPopMatrix();
  }
}

void ZnxTextureCellShader::Refresh() {
  ZnImage *image = GetSlotImage();
  if (!image)
    return;
  // The path channel must take exactly one path name; otherwise there is nothing to reload.
  ZnInterpolator *pathChannel = image->GetRecord().Find(kPathId);
  if (!pathChannel || pathChannel->GetInputType() != CEBData::TypePATHNAME || pathChannel->GetInputDim() != 1)
    return;
  CEBString path;
  if (ZnKeyframe *key = pathChannel->Get(0.0f); key && key->GetData())
    path = *static_cast<CEBString *>(key->GetData());
  if (path.IsEmpty())
    return;
  // A relative name is made absolute against the surface manager's folders before the existence
  // check.
  path = ZnContext::GetSurfaceMgr()->RelToAbs(path);
  if (!CEBImagePath(path).Exists()) {
    CEBLog::Warning("[" + GetName() + "] cannot reload [" + path + "]: the file does not exist");
    return;
  }
  // OnReload is announced only when the read succeeded.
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
  // Only the first slot is ours; anything the loader appends after it is deleted below.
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
  // The target takes the fresh surface's format and size, then exactly its byte count is copied
  // in.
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
