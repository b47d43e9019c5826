#pragma once

#include "CEBString.h"
#include "TrellisExport.h"

#include <initializer_list>
#include <span>
#include <vector>

// The scene's own settings (preference layer 0), which its file holds, as a
// sheet or dialog stores them: their values are kept first, and a value that
// then differs marks the scene changed, so that a close asks before the
// change is lost. Storing the same values again leaves the scene unchanged.
class TRELLIS_API CUISceneSettings {
public:
  explicit CUISceneSettings(std::span<const char *const> keys);
  CUISceneSettings(std::initializer_list<const char *> keys);
  ~CUISceneSettings();
  CUISceneSettings(const CUISceneSettings &) = delete;
  CUISceneSettings &operator=(const CUISceneSettings &) = delete;

  // Marks the undo history changed when a key's value is not the one kept;
  // whether one was not.
  bool MarkIfChanged() const;

private:
  class Kept;
  std::vector<Kept> m_Kept;
};
