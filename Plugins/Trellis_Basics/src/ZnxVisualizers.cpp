/*
 * Draws thumbnails for images, nodes, resources, shaders, sounds and surfaces. Each visualizer
 * other than the surface one maps its object to something else and hands it back to CUIPixmapCache
 * with a kind. An image hands on its surface, nodes, resources and sounds hand on a loaded icon
 * surface, and a shader hands on the image object in its channel. The surface visualizer alone
 * scales pixels into the pixmap and builds the mask. The Supports specializations decide which
 * entry claims a given kind and object, and ZnxMakeVisualizerEntry builds an entry from a class
 * id.
 */
#include "ZnxVisualizers.h"

#include "CEBData.h"
#include "CEBFormat.h"
#include "CEBPathConverter.h"
#include "CEBPtrArray.h"
#include "CEBRect.h"
#include "CEBRepositoryEntry.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "CEBTransformationCanvas.h"
#include "CUIPixmapCache.h"
#include "ZnContext.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnResource.h"
#include "ZnResourceMgr.h"
#include "ZnShader.h"
#include "ZnSound.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstring>
#include <new>

namespace {

// These are the kinds passed to the cache: a repository object, a resource and a surface.
constexpr uint32_t kObjectKind = CUIPixmapCache::m_ObjectKind;
constexpr uint32_t kResourceKind = CUIPixmapCache::m_ResourceKind;
constexpr uint32_t kSurfaceKind = CUIPixmapCache::m_SurfaceKind;
// The shader's channel that holds its image.
constexpr uint32_t kShaderImageId = 1805;
// A relative name, which LoadIcon makes absolute through ZnxIconPath.
const char kSoundIcon[] = "UI\\Sound_Node.ico";

// True only when the object is non-null, has a repository entry, and that entry derives from
// classId. The object must be a CEBFactoryObject.
bool ObjectDerivesFrom(void *object, uint32_t classId) {
  if (!object)
    return false;
  CEBRepositoryEntry *entry = static_cast<CEBFactoryObject *>(object)->GetEntry();
  return entry && entry->IsDerivedFrom(classId);
}

// The image in the shader's image channel. Only an object output whose first
// object is an image counts: a number there must not be read as a pointer, and
// a shader there (the shader itself, say) would hand the drawing round in a
// circle.
ZnImage *ShaderImage(void *object) {
  auto *shader = dynamic_cast<ZnShader *>(static_cast<CEBFactoryObject *>(object));
  ZnInterpolator *channel = shader ? shader->GetRecord().Find(kShaderImageId) : nullptr;
  if (!channel || channel->GetOutputType() < CEBData::m_FirstObjectType || channel->GetOutputDim() < 1 ||
      !channel->GetOutputData())
    return nullptr;
  // The output data is read as an array of object pointers, and only the first one is taken.
  CEBFactoryObject *first = *static_cast<CEBFactoryObject **>(channel->GetOutputData());
  if (!ObjectDerivesFrom(first, ZnImage::m_ClassId))
    return nullptr;
  return dynamic_cast<ZnImage *>(first);
}

// Null for a non-image object or for an image without a surface.
CEBSurface *ImageSurface(void *object) {
  auto *image = dynamic_cast<ZnImage *>(static_cast<CEBFactoryObject *>(object));
  return image ? image->GetSurface() : nullptr;
}

// The first surface of the icon file; null when it does not load.
CEBSurface *LoadIcon(const CEBString &name) {
  if (name.IsEmpty())
    return nullptr;
  // LoadStatic fills this array; only its first surface is used.
  CEBPtrArray<CEBSurface> surfaces(64);
  if (!ZnContext::GetSurfaceMgr()->LoadStatic(ZnxIconPath(name), &surfaces, 0, 0) || surfaces.GetSize() < 1)
    return nullptr;
  return surfaces.GetFirst();
}

// The class entry names the icon. With no entry the name is empty, and LoadIcon turns that into
// null.
CEBString NodeIconName(void *object) {
  CEBRepositoryEntry *entry = object ? static_cast<CEBFactoryObject *>(object)->GetEntry() : nullptr;
  return entry ? entry->GetResourceName() : CEBString();
}

CEBString ResourceIconName(void *object) {
  auto *resource = static_cast<ZnResource *>(object);
  if (!resource)
    return {};
  // Clipboard membership picks the clipboard variant of each icon pair.
  ZnResourceMgr *clipboard = ZnContext::GetClipboard();
  const bool onClipboard = clipboard && clipboard->Contains(resource);
  // Types other than 1, 2 and 4 get an empty name and so no icon.
  switch (resource->GetType()) {
  case 1:
    return onClipboard ? "UI\\Animation_Clipboard.ico" : "UI\\Animation_Resource.ico";
  case 2:
    return onClipboard ? "UI\\Node_Clipboard.ico" : "UI\\Node_Resource.ico";
  case 4:
    return onClipboard ? "UI\\Shader_Clipboard.ico" : "UI\\Shader_Resource.ico";
  default:
    return {};
  }
}

// Hands the stand-in on to the cache: unchanged box when there is none.
void ComputeAs(uint32_t kind, void *standIn, int32_t *w, int32_t *h, uint32_t flags) {
  // Without an object, w and h keep the values they came in with.
  if (standIn)
    CUIPixmapCache::Compute(kind, standIn, w, h, flags);
}

bool VisualizeAs(uint32_t kind, void *standIn, float time, int32_t w, int32_t h, uint32_t flags,
                 QPixmap **pixmap) {
  // False without an object; otherwise the cache's own result.
  return standIn && CUIPixmapCache::Visualize(kind, standIn, time, w, h, flags, pixmap);
}

// Blue, green, red, alpha: the bytes of a 32-bit Qt image.
CEBFormat QtImageFormat() {
  static const unsigned char order[] = {CEBFormat::B, CEBFormat::G, CEBFormat::R, CEBFormat::A, CEBFormat::None};
  return CEBFormat(CEBFormat::Type8888, order);
}

} // namespace

// The relative name is made absolute against the path from ebGetComputerPath().
CEBString ZnxIconPath(const CEBString &name) { return ebGetComputerPath().RelToAbs(name); }

void ZnxImageVisualizer::OnCompute(uint32_t, void *object, int32_t *w, int32_t *h, uint32_t flags) {
  // The image's surface goes on as a surface kind, so the surface visualizer draws it.
  ComputeAs(kSurfaceKind, ImageSurface(object), w, h, flags);
}

bool ZnxImageVisualizer::OnVisualize(uint32_t, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                                     QPixmap **pixmap) {
  return VisualizeAs(kSurfaceKind, ImageSurface(object), time, w, h, flags, pixmap);
}

void ZnxNodeVisualizer::OnCompute(uint32_t, void *object, int32_t *w, int32_t *h, uint32_t flags) {
  // The icon file is loaded again on each call. A missing or unloadable icon leaves the box
  // unchanged and makes drawing fail.
  ComputeAs(kSurfaceKind, LoadIcon(NodeIconName(object)), w, h, flags);
}

bool ZnxNodeVisualizer::OnVisualize(uint32_t, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                                    QPixmap **pixmap) {
  return VisualizeAs(kSurfaceKind, LoadIcon(NodeIconName(object)), time, w, h, flags, pixmap);
}

void ZnxResourceVisualizer::OnCompute(uint32_t, void *object, int32_t *w, int32_t *h, uint32_t flags) {
  ComputeAs(kSurfaceKind, LoadIcon(ResourceIconName(object)), w, h, flags);
}

bool ZnxResourceVisualizer::OnVisualize(uint32_t, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                                        QPixmap **pixmap) {
  return VisualizeAs(kSurfaceKind, LoadIcon(ResourceIconName(object)), time, w, h, flags, pixmap);
}

void ZnxShaderVisualizer::OnCompute(uint32_t, void *object, int32_t *w, int32_t *h, uint32_t flags) {
  // The shader is updated at time 0 before its image is read. OnVisualize does no update, so it
  // draws what the last compute left in the channel.
  if (auto *shader = dynamic_cast<ZnShader *>(static_cast<CEBFactoryObject *>(object)))
    shader->OnUpdate(0.0f, 0);
  // The image goes back to the cache as an object, so the image visualizer then resolves its
  // surface.
  ComputeAs(kObjectKind, static_cast<CEBFactoryObject *>(ShaderImage(object)), w, h, flags);
}

bool ZnxShaderVisualizer::OnVisualize(uint32_t, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                                      QPixmap **pixmap) {
  return VisualizeAs(kObjectKind, static_cast<CEBFactoryObject *>(ShaderImage(object)), time, w, h, flags, pixmap);
}

void ZnxSoundVisualizer::OnCompute(uint32_t, void *, int32_t *w, int32_t *h, uint32_t flags) {
  // The object is ignored: every sound shows the same icon.
  ComputeAs(kSurfaceKind, LoadIcon(kSoundIcon), w, h, flags);
}

bool ZnxSoundVisualizer::OnVisualize(uint32_t, void *, float time, int32_t w, int32_t h, uint32_t flags,
                                     QPixmap **pixmap) {
  return VisualizeAs(kSurfaceKind, LoadIcon(kSoundIcon), time, w, h, flags, pixmap);
}

void ZnxSurfaceVisualizer::OnCompute(uint32_t, void *object, int32_t *w, int32_t *h, uint32_t flags) {
  const auto *surface = static_cast<CEBSurface *>(object);
  // ComputeDefault fits the surface's own size into the box. A null surface leaves the box as it
  // was.
  if (surface)
    ComputeDefault(surface->GetWidth(), surface->GetHeight(), w, h, flags);
}

bool ZnxSurfaceVisualizer::OnVisualize(uint32_t, void *object, float, int32_t w, int32_t h, uint32_t flags,
                                       QPixmap **pixmap) {
  auto *surface = static_cast<CEBSurface *>(object);
  // Drawing needs an existing, non-empty pixmap and a positive target size.
  if (!surface || !pixmap || !*pixmap || (*pixmap)->isNull() || w < 1 || h < 1)
    return false;
  // A surface without area has nothing to scale from.
  const int32_t sw = surface->GetWidth();
  const int32_t sh = surface->GetHeight();
  if (sw < 1 || sh < 1)
    return false;
  CEBSurfaceMgr *manager = ZnContext::GetSurfaceMgr();
  CEBTransformationCanvas *canvas = manager->GetTransformationCanvas(surface->GetFormat(), 8, 2, 2, 0);
  CEBSurface scaled;
  if (!canvas || !scaled.Create(*surface->GetFormat(), w, h))
    return false;
  // Source and destination are cleared again after scaling, so the canvas keeps no pointer to
  // these local surfaces.
  canvas->SetDestination(&scaled);
  canvas->SetSource(surface);
  // The whole surface maps onto the whole w by h box, so the proportions follow the given w and h.
  canvas->Scale(CEBRect(0, 0, sw, sh), CEBRect(0, 0, w, h));
  canvas->SetDestination(nullptr);
  canvas->SetSource(nullptr);
  // Surfaces hold the bottom row first.
  CEBTransformationCanvas::FlipVertical(scaled);

  const CEBFormat qtFormat = QtImageFormat();
  CEBSurface converted;
  // When the byte order already matches, the bytes are copied directly; otherwise the manager
  // converts them.
  if (*scaled.GetFormat() == qtFormat) {
    if (!converted.Create(qtFormat, w, h) || !scaled.GetData())
      return false;
    std::memcpy(converted.GetData(), scaled.GetData(), static_cast<size_t>(scaled.GetSize()));
  } else if (!converted.Create(qtFormat, w, h) || !manager->Convert(&scaled, &converted)) {
    return false;
  }

  QPixmap &target = **pixmap;
  // Left wins over centre, and with neither flag the picture also sits at x 0. Example: a pixmap
  // 100 wide, w 60 and the centre flag give x 20.
  const int x = (flags & m_LeftFlag) ? 0 : (flags & m_CentreFlag) ? (target.width() - w) / 2 : 0;
  // The picture is always centred vertically. A pixmap 50 high with h 30 gives y 10; a picture
  // taller than the pixmap gives a negative y.
  const int y = (target.height() - h) / 2;
  QImage picture(w, h, QImage::Format_RGB32);
  // The mask covers the whole pixmap. After fill(0), every bit is the white index, which a QBitmap
  // mask shows as transparent, so only pixels set below become visible.
  QImage mask(target.width(), target.height(), QImage::Format_MonoLSB);
  if (picture.isNull() || mask.isNull())
    return false;
  mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  mask.fill(0);
  const unsigned char *data = converted.GetData();
  for (int row = 0; row < h; ++row) {
    // Rows are located through the pitch, which can be wider than w times 4.
    const unsigned char *line = data + static_cast<ptrdiff_t>(row) * converted.GetPitch();
    // The picture is opaque; alpha only shapes the mask.
    auto *pixels = reinterpret_cast<QRgb *>(picture.scanLine(row));
    std::memcpy(pixels, line, static_cast<size_t>(w) * 4);
    for (int column = 0; column < w; ++column)
      pixels[column] |= 0xFF000000u;
    const int my = y + row;
    // Rows that fall outside the pixmap still fill the picture but set no mask bits.
    if (my < 0 || my >= mask.height())
      continue;
    uchar *bits = mask.scanLine(my);
    for (int column = 0; column < w; ++column) {
      const int mx = x + column;
      // Byte 3 is alpha, and any nonzero alpha makes the pixel fully visible. Format_MonoLSB keeps
      // pixel mx in bit mx & 7 of byte mx >> 3; for example, mx 10 sets bit 2 of byte 1.
      if (line[column * 4 + 3] != 0 && mx >= 0 && mx < mask.width())
        bits[mx >> 3] |= static_cast<uchar>(1u << (mx & 7));
    }
  }
  {
    // The painter is scoped so that it ends before setMask changes the pixmap.
    QPainter painter(&target);
    painter.drawImage(x, y, picture);
  }
  target.setMask(QBitmap::fromImage(mask));
  return true;
}

template <> bool ZnxImageVisualizerEntry::Supports(uint32_t kind, void *object) {
  // Claims repository objects whose class derives from the image class.
  return kind == kObjectKind && ObjectDerivesFrom(object, ZnImage::m_ClassId);
}

template <> bool ZnxNodeVisualizerEntry::Supports(uint32_t kind, void *object) {
  return kind == kObjectKind && ObjectDerivesFrom(object, ZnNode::m_ClassId);
}

template <> bool ZnxResourceVisualizerEntry::Supports(uint32_t kind, void *object) {
  // Any non-null resource is claimed; the icon is chosen only when drawing.
  return kind == kResourceKind && object;
}

template <> bool ZnxShaderVisualizerEntry::Supports(uint32_t kind, void *object) {
  if (kind != kObjectKind || !ObjectDerivesFrom(object, ZnShader::m_ClassId))
    return false;
  auto *shader = dynamic_cast<ZnShader *>(static_cast<CEBFactoryObject *>(object));
  // A shader without the image channel is left for the other entries.
  return shader && shader->GetRecord().Find(kShaderImageId);
}

template <> bool ZnxSoundVisualizerEntry::Supports(uint32_t kind, void *object) {
  return kind == kObjectKind && ObjectDerivesFrom(object, ZnSound::m_ClassId);
}

template <> bool ZnxSurfaceVisualizerEntry::Supports(uint32_t kind, void *object) {
  // Any non-null surface is claimed.
  return kind == kSurfaceKind && object;
}

CUIVisualizerEntry *ZnxMakeVisualizerEntry(uint32_t classId, const CEBString &className,
                                           const CEBString &popularName) {
  // Each case pairs an id with its entry type, whose constructor passes that same id to the base
  // class.
  switch (classId) {
  case ZnxImageVisualizer::m_ClassId:
    return new ZnxImageVisualizerEntry(className, popularName);
  case ZnxNodeVisualizer::m_ClassId:
    return new ZnxNodeVisualizerEntry(className, popularName);
  case ZnxResourceVisualizer::m_ClassId:
    return new ZnxResourceVisualizerEntry(className, popularName);
  case ZnxShaderVisualizer::m_ClassId:
    return new ZnxShaderVisualizerEntry(className, popularName);
  case ZnxSoundVisualizer::m_ClassId:
    return new ZnxSoundVisualizerEntry(className, popularName);
  case ZnxSurfaceVisualizer::m_ClassId:
    return new ZnxSurfaceVisualizerEntry(className, popularName);
  default:
    return nullptr;
  }
}
