#include "ZnxImageFactory.h"

#include <new>

#include "CEBRepository.h"
#include "CEBStaticSurfaceLoader.h"
#include "ZnxImageLoader.h"
#include "ZnxImageLoaderEntry.h"
#include "internal/ImageFormat.h"

namespace {

// The whole class table of the plug-in, in registration order. Every loader
// reads and writes; its chain is 100, 104 (static surface loader), its id.
// PNG's id is the render output format's default.
const znx::ImageFormat kFormats[] = {
    {0x600, "ZnxPngSurfaceLoader", "PNG image", "PNG image (*.png)|*.png|", "png", {"png"}, 0},
    {0x601, "ZnxJpegSurfaceLoader", "JPEG image", "JPEG image (*.jpg *.jpeg *.jpe)|*.jpg *.jpeg *.jpe|", "jpeg",
     {"jpg", "jpeg", "jpe"}, 65500},
    {0x602, "ZnxBmpSurfaceLoader", "Windows bitmap", "Windows bitmap (*.bmp)|*.bmp|", "bmp", {"bmp"}, 0},
    {0x603, "ZnxGifSurfaceLoader", "GIF image", "GIF image (*.gif)|*.gif|", "gif", {"gif"}, 65535},
    {0x604, "ZnxIcoSurfaceLoader", "Windows icon", "Windows icon (*.ico)|*.ico|", "ico", {"ico"}, 256},
    {0x605, "ZnxXpmSurfaceLoader", "X pixmap", "X pixmap (*.xpm)|*.xpm|", "xpm", {"xpm"}, 0},
    {0x606, "ZnxPpmSurfaceLoader", "Portable pixmap", "Portable pixmap (*.ppm *.pgm *.pbm)|*.ppm *.pgm *.pbm|",
     "ppm", {"ppm", "pgm", "pbm"}, 0},
    {0x607, "ZnxTiffSurfaceLoader", "TIFF image", "TIFF image (*.tif *.tiff)|*.tif *.tiff|", "tiff",
     {"tif", "tiff"}, 0},
    {0x608, "ZnxWebpSurfaceLoader", "WebP image", "WebP image (*.webp)|*.webp|", "webp", {"webp"}, 16383},
    {0x609, "ZnxTgaSurfaceLoader", "Targa image", "Targa image (*.tga)|*.tga|", "tga", {"tga"}, 65535},
};

} // namespace

ZnxImageFactory::ZnxImageFactory() = default;

ZnxImageFactory::~ZnxImageFactory() = default;

CEBFactoryObject *ZnxImageFactory::CreateObject(uint32_t classId) {
  for (const znx::ImageFormat &format : kFormats) {
    if (format.id != classId)
      continue;
    try {
      CEBFactoryObject *loader = new ZnxImageLoader(format);
      loader->AddRef();
      return loader;
    } catch (const std::bad_alloc &) {
      return nullptr;
    }
  }
  return nullptr;
}

bool ZnxImageFactory::RegisterEntries() {
  bool registered = false;
  for (const znx::ImageFormat &format : kFormats) {
    auto *entry = new ZnxImageLoaderEntry(format);
    *entry << CEBFactoryObject::m_ClassId << CEBStaticSurfaceLoader::ClassId << format.id;
    registered = CEBRepository::Register(this, entry);
    // A refused entry stays ours.
    if (!registered)
      delete entry;
  }
  return registered;
}

ZN_PLUGIN_EXPORT bool znCreateFactory(CEBFactory **factory) {
  return ebCreateFactory<ZnxImageFactory>(factory);
}
