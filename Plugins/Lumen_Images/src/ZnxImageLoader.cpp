/*
 * Reads and writes surfaces for one table row. A load splits the path into file and image number,
 * reads that image with ReadImageFile, and moves the picture into the last surface of the array. A
 * save converts the first surface under a read lock, picks the Qt format name from the path's
 * extension, and writes it with WriteImageFile. Every failure is logged as "[path] reason". A
 * failed save is also recorded through SetSaveFailure.
 */
#include "ZnxImageLoader.h"

#include <QFile>
#include <QImageWriter>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>
#include <utility>

#include "CEBFormat.h"
#include "CEBImagePath.h"
#include "CEBLog.h"
#include "CEBSurface.h"
#include "internal/ImageCodec.h"
#include "internal/FileExtension.h"

namespace {

// Turns the engine's byte path into a QString using Qt's file name decoding.
QString FileName(std::string_view file) {
  return QFile::decodeName(QByteArray(file.data(), qsizetype(file.size())));
}

// The bracketed path starts every error line, so each failure names its file exactly once.
void LogError(const CEBString &path, const QString &reason) {
  CEBLog::Error(CEBString("[") + path + "] " + reason.toUtf8().constData());
}

// The image number of a "#n" part; -1 when it is not a number.
int ImageIndex(std::string_view text) {
  // No '#' part means the first image.
  if (text.empty())
    return 0;
  int index = -1;
  // The whole text must be consumed. "2x" stops early, "-1" parses but is negative, and a value
  // past int range fails in from_chars; all three give -1.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  return error == std::errc() && end == text.data() + text.size() && index >= 0 ? index : -1;
}

// Holds a read lock for a scope.
class ReadLock {
public:
  // Locks on construction and unlocks with the same argument on destruction, so the unlock also
  // happens when the scope is left early.
  explicit ReadLock(CEBSurface &surface) : m_Surface(surface), m_Data(surface.Lock(false)) {}
  ~ReadLock() { m_Surface.Unlock(false); }
  ReadLock(const ReadLock &) = delete;
  ReadLock &operator=(const ReadLock &) = delete;
  const unsigned char *Data() const { return m_Data; }

private:
  CEBSurface &m_Surface;
  const unsigned char *m_Data;
};

} // namespace

ZnxImageLoader::ZnxImageLoader(const znx::ImageFormat &format) : m_Format(format) {}

ZnxImageLoader::~ZnxImageLoader() = default;

bool ZnxImageLoader::CanLoad(CEBString path) {
  return znx::CanReadImageFile(FileName(CEBImagePath(path).GetFile().GetView()), m_Format.qtFormat);
}

bool ZnxImageLoader::LoadSurfaces(CEBString path, CEBPtrArray<CEBSurface> *surfaces, uint32_t) {
  // Loading fills the last surface. A null array, an empty one or a null last pointer is refused
  // before the file is opened.
  if (!surfaces || surfaces->IsEmpty() || !surfaces->GetLast()) {
    LogError(path, "has no surface to be read into");
    return false;
  }
  const CEBImagePath parts(path);
  const int index = ImageIndex(parts.GetImage().GetView());
  if (index < 0) {
    LogError(path, "does not name an image by its number after '#'");
    return false;
  }
  QImage image;
  QString error;
  // The row's Qt format name is the one tried first.
  if (!znx::ReadImageFile(FileName(parts.GetFile().GetView()), m_Format.qtFormat, index, image, error)) {
    LogError(path, error);
    return false;
  }
  // The size is kept before the picture is moved away, so the error below can still report it.
  const int width = image.width(), height = image.height();
  if (!znx::ImageToSurface(std::move(image), *surfaces->GetLast())) {
    LogError(path, QString("is too large: %1 by %2 pixels do not fit in memory").arg(width).arg(height));
    return false;
  }
  return true;
}

bool ZnxImageLoader::CanSave(CEBPtrArray<CEBSurface> *surfaces) {
  if (!surfaces || surfaces->IsEmpty() || !surfaces->GetFirst())
    return false;
  const CEBSurface &surface = *surfaces->GetFirst();
  const int side = std::max(surface.GetWidth(), surface.GetHeight());
  // Only the first surface counts, and it must have a nonzero size. A maxSide of 0 means no limit;
  // with WebP's 16383, a 16384-pixel side is refused.
  return znx::CanWriteFormat(*surface.GetFormat()) && surface.GetWidth() > 0 && surface.GetHeight() > 0 &&
         (m_Format.maxSide == 0 || side <= m_Format.maxSide);
}

bool ZnxImageLoader::SaveSurfaces(CEBString path, CEBPtrArray<CEBSurface> *surfaces) {
  // Clears any earlier failure, so a successful save leaves none recorded.
  SetSaveFailure({});
  // Logs the full sentence but records only the short reason with the path, and returns false so
  // each check can end with return failed(...).
  const auto failed = [&](const QString &why, const QString &reason) {
    LogError(path, why);
    SetSaveFailure({path, CEBString(reason.toUtf8().constData())});
    return false;
  };
  if (!CanSave(surfaces)) {
    const QString reason = "no surface of a format and size it can hold";
    return failed(QString("cannot be written as %1: ").arg(m_Format.popularName) + reason, reason);
  }
  CEBSurface &surface = *surfaces->GetFirst();
  QImage image;
  {
    // The lock covers only the conversion, which needs the surface locked; it is released before
    // the file is written.
    ReadLock lock(surface);
    image = znx::SurfaceToImage(surface, lock.Data());
  }
  if (image.isNull())
    return failed("cannot be written: the surface holds no pixels", "the surface holds no pixels");
  // A name to write has no image number: a '#' is part of the file name.
  // Its extension chooses among the variants Qt writes (".pgm" grey, ".ppm"
  // colour); otherwise the format's own name.
  std::string extension(znx::FileExtension(path.GetView()));
  // Lower-cased because the row's extensions are lower case.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  QByteArray format = m_Format.qtFormat;
  const bool ours = std::any_of(m_Format.extensions.begin(), m_Format.extensions.end(),
                                [&](const char *known) { return known && extension == known; });
  // For example, with the PPM row, "out.PGM" yields "pgm"; if Qt writes pgm, that name is used.
  // "out.txt" keeps "ppm". Null entries end shorter extension lists, hence the check in the lambda
  // above.
  if (ours && QImageWriter::supportedImageFormats().contains(QByteArray(extension.c_str())))
    format = QByteArray(extension.c_str());
  QString error;
  if (!znx::WriteImageFile(image, FileName(path.GetView()), format, error))
    return failed("could not be written: " + error, error);
  return true;
}
