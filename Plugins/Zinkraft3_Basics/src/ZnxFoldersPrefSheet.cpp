#include "ZnxFoldersPrefSheet.h"

#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "CUIFolders.h"
#include "CUISceneSettings.h"
#include "internal/SheetText.h"

#include <vector>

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

// Shown and stored absolute: a path relative to an untitled scene's folder
// (the program's own) means nothing to the user, and names another folder
// once the scene is saved elsewhere. An empty field leaves the program's
// choice.
bool ZnxFoldersPrefSheet::ShowValues() {
  for (const Folder &folder : kFolders)
    Set(folder.widget, "fileName",
        znx::sheet::QStr(CUIFolders::Get(CEBString(folder.key), PathOf(folder), CEBString(""))));
  return true;
}

void ZnxFoldersPrefSheet::KeyValues() {
  std::vector<const char *> sceneKeys;
  for (const Folder &folder : kFolders)
    if (folder.withScene)
      sceneKeys.push_back(folder.key);
  const CUISceneSettings before(sceneKeys);
  for (const Folder &folder : kFolders) {
    const QVariant name = Get(folder.widget, "fileName");
    if (name.isValid())
      CUIFolders::Set(CEBString(folder.key), znx::sheet::Str(name.toString()), PathOf(folder), folder.withScene);
  }
  before.MarkIfChanged();
}
