/*
 * Describes one table row to the host: its id, class name, popular name, dialog filter, and that
 * it reads and writes. It also answers which surface formats it writes, by deferring to
 * CanWriteFormat, and which files it takes, by their extension.
 */
#include "ZnxImageLoaderEntry.h"

#include <algorithm>
#include <cctype>

#include "CEBFormat.h"
#include "CEBImagePath.h"
#include "internal/ImageCodec.h"
#include "internal/FileExtension.h"

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  // The casts to unsigned char keep std::tolower defined for bytes above 127.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

} // namespace

ZnxImageLoaderEntry::ZnxImageLoaderEntry(const znx::ImageFormat &format)
    : CEBStaticSurfaceLoaderEntry(format.id, format.className, format.popularName, CEBString(""),
                                  CanRead | CanWrite, format.filter),
      m_Format(format) {}

ZnxImageLoaderEntry::~ZnxImageLoaderEntry() = default;

bool ZnxImageLoaderEntry::SupportsFormat(CEBFormat *format) { return format && znx::CanWriteFormat(*format); }

bool ZnxImageLoaderEntry::SupportsFile(CEBString path) {
  const CEBImagePath image(path);
  // Only the file part is looked at, so "a.PNG#2" gives "PNG" and matches "png". A name without a
  // dot has no extension and is refused.
  const std::string_view extension = znx::FileExtension(image.GetFile().GetView());
  if (extension.empty())
    return false;
  return std::any_of(m_Format.extensions.begin(), m_Format.extensions.end(),
                     [extension](const char *known) { return known && EqualNoCase(extension, known); });
}
