#pragma once

#include <QPixmap>
#include <QWidget>

class QFileDialog;

// The picture of the file current in an image dialog, drawn at its own size
// at the top left; a file that is no picture leaves the widget plain.
class CImagePreview : public QWidget {
  Q_OBJECT

public:
  explicit CImagePreview(QWidget *parent = nullptr);

  // Adds the preview beside the dialog's contents and follows its current file.
  static CImagePreview *AddTo(QFileDialog &dialog);

  bool IsLoaded() const { return m_Loaded; }

public Q_SLOTS:
  void previewUrl(const QString &path);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QPixmap m_Pixmap;
  bool m_Loaded = false;
};
