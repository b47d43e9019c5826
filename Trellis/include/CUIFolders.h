#pragma once

#include "CEBString.h"
#include "TrellisExport.h"

class CEBPathConverter;

// The folders that the file dialogs start in and that renders go to, kept in
// folder preferences ("SceneOpenDirectory", "RenderDirectory" and so on).
// New values are stored absolute; values stored relative by earlier runs are
// still taken against their base.
class TRELLIS_API CUIFolders {
public:
  CUIFolders() = delete;

  // The key's folder, absolute: its value taken against the base (the
  // user's folder or the scene's); the fallback when it holds none, or one
  // that no longer resolves.
  static CEBString Get(const CEBString &key, const CEBPathConverter &base, const CEBString &fallback);
  // Stores the folder (a relative one taken against the base) in the user's
  // layer and, withScene, in the scene's, so that a scene saved afterwards
  // carries it. Empty text stays empty: the fallback again.
  static void Set(const CEBString &key, const CEBString &folder, const CEBPathConverter &base, bool withScene);

  // The user's home folder, and the user's pictures folder (the desktop's
  // own when it exists, else home); both end with '/'.
  static CEBString GetHome();
  static CEBString GetPictures();
};
