/*
 * Reads and writes folder paths kept in the registry, resolving relative values through a path
 * converter and falling back to a given default; also gives the home and pictures folders, each
 * ending in a slash.
 */
#include "CUIFolders.h"

#include "CEBPathConverter.h"
#include "CEBRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

CEBString AsFolder(const QString &path) {
  QString folder = QDir::cleanPath(path);
  // cleanPath drops trailing slashes except on a root such as "/", so one is added back only when
  // missing.
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  return CEBString(folder.toUtf8().constData());
}

bool IsAbsolute(const CEBString &path) {
  // A leading '/' or any ':' (as in "C:/x") counts as absolute; empty never does.
  return path.GetLength() > 0 && (path.GetAt(0) == '/' || path.FindFirst(':', 0) >= 0);
}

} // namespace

CEBString CUIFolders::Get(const CEBString &key, const CEBPathConverter &base, const CEBString &fallback) {
  CEBString folder = CEBRegistry::Getstr(key);
  if (folder.IsEmpty())
    return fallback;
  // A relative value climbing above the root, or one without a base (no
  // scene open), names no folder.
  if (!base.RelToAbs(&folder) || !IsAbsolute(folder))
    return fallback;
  return folder;
}

void CUIFolders::Set(const CEBString &key, const CEBString &folder, const CEBPathConverter &base, bool withScene) {
  // An empty folder is stored empty, so a later Get returns its fallback.
  CEBString absolute = folder.IsEmpty() ? CEBString("") : base.RelToAbs(folder);
  CEBRegistry::Setstr(key, 3, absolute);
  if (withScene)
    CEBRegistry::Setstr(key, 0, absolute);
}

CEBString CUIFolders::GetHome() { return AsFolder(QDir::homePath()); }

CEBString CUIFolders::GetPictures() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? AsFolder(pictures) : GetHome();
}
