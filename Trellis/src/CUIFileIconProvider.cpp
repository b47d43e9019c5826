#include "CUIFileIconProvider.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// The dialog's model keeps a plain pointer to its provider: the provider
// goes with the dialog, after the model made before it.
class ProviderOwner : public QObject {
public:
  explicit ProviderOwner(QObject *dialog) : QObject(dialog) {}
  CUIFileIconProvider provider;
};

QMimeType typeByName(const QFileInfo &info) {
  return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
}

} // namespace

QIcon CUIFileIconProvider::icon(const QFileInfo &info) const {
  if (info.isRoot())
    return icon(Drive);
  if (info.isDir())
    return icon(Folder);
  if (!info.isFile())
    return icon(File);
  const QMimeType mime = typeByName(info);
  return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), icon(File)));
}

QString CUIFileIconProvider::type(const QFileInfo &info) const {
  // Qt's names of drives, folders and other entries read nothing.
  if (!info.isFile() || info.isRoot())
    return QFileIconProvider::type(info);
  const QMimeType mime = typeByName(info);
  return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

void CUIFileIconProvider::Prepare(QFileDialog &dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
  dialog.setIconProvider(&(new ProviderOwner(&dialog))->provider);
}
