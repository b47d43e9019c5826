#include "ZnxFoldersPrefSheet.h"

#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "internal/SheetText.h"

namespace {

struct Folder {
  const char *key;
  const char *widget;
  // Bound to the open scene: kept beside it and saved with it.
  bool withScene;
};

const Folder kFolders[] = {
    {"SceneOpenDirectory", "ScenesFolder", false},
    {"ShaderOpenDirectory", "ShadersFolder", true},
    {"SoundOpenDirectory", "SoundsFolder", true},
    {"RenderDirectory", "RenderFolder", true},
};

CEBPathConverter &PathOf(const Folder &folder) { return folder.withScene ? ebGetFragmentPath() : ebGetUserPath(); }

} // namespace

ZnxFoldersPrefSheet::ZnxFoldersPrefSheet()
    : ZnxConfigureSheet(m_ClassId, Edits::Preferences, "UI/FoldersSheet.ui", "Folders") {
  for (const Folder &folder : kFolders)
    CEBRegistry::SetDefaultstr(CEBString(folder.key), CEBString(""));
}

bool ZnxFoldersPrefSheet::ShowValues() {
  for (const Folder &folder : kFolders)
    Set(folder.widget, "fileName",
        znx::sheet::QStr(PathOf(folder).RelToAbs(CEBRegistry::Getstr(CEBString(folder.key)))));
  return true;
}

void ZnxFoldersPrefSheet::KeyValues() {
  for (const Folder &folder : kFolders) {
    const QVariant name = Get(folder.widget, "fileName");
    if (!name.isValid())
      continue;
    const CEBString relative = PathOf(folder).AbsToRel(znx::sheet::Str(name.toString()));
    CEBRegistry::Setstr(CEBString(folder.key), 3, relative);
    if (folder.withScene)
      CEBRegistry::Setstr(CEBString(folder.key), 0, relative);
  }
}
