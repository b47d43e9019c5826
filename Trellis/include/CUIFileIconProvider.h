#pragma once

#include "TrellisExport.h"

#include <QFileIconProvider>

class QFileDialog;

// Names the type of each file that a file dialog lists, and picks its icon,
// from the file's name alone. Qt's own provider reads the first bytes of
// every file it lists, on the program's thread: one file whose read blocks
// (a kernel file, a stalled network mount) would hold the program for good.
class TRELLIS_API CUIFileIconProvider : public QFileIconProvider {
public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo &info) const override;
  QString type(const QFileInfo &info) const override;

  // Readies a file dialog of the program: not the desktop's (ours lists
  // through this provider), folders without their own icons, and a provider
  // of this class that lives as long as the dialog. Before the dialog shows.
  static void Prepare(QFileDialog &dialog);
};
