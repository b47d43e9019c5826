#include "CImagePreview.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QPainter>

#include <cstring>

#include "CEBFormat.h"
#include "CEBPtrArray.h"
#include "CEBString.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "ZnContext.h"

namespace {

// The first picture of the file as the program's image loaders read it
// (Qt's own decoders garble some forms); null when none reads it. The
// loaders' surfaces are brought to 8/8/8/8 RGBA by the surface converters,
// so every format they produce shows.
QImage LoadPicture(const QString &path) {
  CEBSurfaceMgr *manager = ZnContext::GetSurfaceMgr();
  const CEBString file(path.toUtf8().constData());
  // A file no loader takes is passed over quietly: browsing is no error.
  if (!manager || !manager->GetStaticLoader(file, 0))
    return QImage();
  CEBPtrArray<CEBSurface> surfaces(4);
  // Uncached: browsing a folder leaves nothing held, and a file changed on
  // disk shows as it is now.
  if (!manager->LoadStatic(file, &surfaces, CEBSurfaceMgr::Uncached))
    return QImage();
  QImage picture;
  CEBSurface *surface = surfaces.IsEmpty() ? nullptr : surfaces.GetFirst();
  const int width = surface ? surface->GetWidth() : 0, height = surface ? surface->GetHeight() : 0;
  CEBFormat rgba = CEBFormat::RGBA();
  CEBSurface converted;
  CEBSurface *source = surface;
  if (width > 0 && height > 0 && *surface->GetFormat() != rgba)
    source = converted.Create(rgba, width, height) && manager->Convert(surface, &converted) ? &converted : nullptr;
  if (width > 0 && height > 0 && source && source->GetFormat()->Is8888RGBA()) {
    if (const unsigned char *pixels = source->Lock(false)) {
      picture = QImage(width, height, QImage::Format_RGBA8888);
      // Surfaces hold the bottom row first.
      for (int y = 0; !picture.isNull() && y < height; ++y)
        std::memcpy(picture.scanLine(height - 1 - y), pixels + std::ptrdiff_t(y) * source->GetPitch(),
                    std::size_t(width) * 4);
      source->Unlock(false);
    }
  }
  surfaces.ReleaseAll();
  return picture;
}

} // namespace

CImagePreview::CImagePreview(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ImagePreview"));
  setMinimumSize(128, 128);
}

CImagePreview *CImagePreview::AddTo(QFileDialog &dialog) {
  auto *preview = new CImagePreview(&dialog);
  // The non-native dialog lays its parts out on a grid: the preview takes a
  // column of its own to the right of them.
  if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  connect(&dialog, &QFileDialog::currentChanged, preview, &CImagePreview::previewUrl);
  return preview;
}

void CImagePreview::previewUrl(const QString &path) {
  // Folders and vanished files show nothing.
  m_Pixmap = QFileInfo(path).isFile() ? QPixmap::fromImage(LoadPicture(path)) : QPixmap();
  m_Loaded = !m_Pixmap.isNull();
  update();
}

void CImagePreview::paintEvent(QPaintEvent *event) {
  if (!m_Loaded) {
    QWidget::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_Pixmap);
}
