#include "CImagePreview.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPainter>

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
  m_Loaded = QFileInfo(path).isFile() && m_Pixmap.load(path);
  if (!m_Loaded)
    m_Pixmap = QPixmap();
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
