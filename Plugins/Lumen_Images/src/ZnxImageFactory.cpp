/*
 * Turns the format table below into loaders and their registry entries. Each row becomes one
 * ZnxImageLoaderEntry when the host registers entries, and one ZnxImageLoader when it asks for
 * that row's class id. Both keep a reference to their row rather than a copy. That works because
 * kFormats has static storage and outlives every object made from it.
 */
#include "ZnxImageFactory.h"

#include <span>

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
  // The lambda gets the table row chosen for classId and binds the new loader to that row by
  // reference.
  return ebCreateFromTable(std::span(kFormats), classId,
                           [](const znx::ImageFormat &format) { return new ZnxImageLoader(format); });
}

bool ZnxImageFactory::RegisterEntries() {
  return ebRegisterTable(this, std::span(kFormats), [](const znx::ImageFormat &format) {
    // One entry per row. The three class ids are streamed in order: the base factory object's, the
    // static surface loader's, then the row's own id.
    auto *entry = new ZnxImageLoaderEntry(format);
    *entry << CEBFactoryObject::m_ClassId << CEBStaticSurfaceLoader::ClassId << format.id;
    return entry;
  });
}

// Exported entry point: builds the factory with ebCreateFactory and hands it back through factory.
ZN_PLUGIN_EXPORT bool znCreateFactory(CEBFactory **factory) {
  return ebCreateFactory<ZnxImageFactory>(factory);
}
