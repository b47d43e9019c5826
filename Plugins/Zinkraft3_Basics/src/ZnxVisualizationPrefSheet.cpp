/*
 * Shows and stores the visualization preferences in the registry. Five radio groups each map to
 * one u8 key through a table, with a combo box for the shader channels' icon size and a check box
 * for the camera information. The icon size is enabled only while shader channels are not drawn as
 * blocks, both when shown and on each toggle.
 */
#include "ZnxVisualizationPrefSheet.h"

#include <QAbstractButton>

#include "CEBRegistry.h"

namespace {

// Pairs a registry key with its default and the button group whose selected id holds its value.
struct Choice {
  const char *key;
  uint8_t fallback;
  const char *group;
};

// ShaderQuality's default of 2 matches the one the texture cell shader gives it.
const Choice kChoices[] = {
    {"TimeVisualization", 0, "BG1"},          {"ColorChannelVisualization", 2, "BG2"},
    {"ShaderChannelVisualization", 1, "BG3"}, {"DummyVisualization", 1, "BG4"},
    {"ShaderQuality", 2, "BG5"},
};
const CEBString kIconSize("ShaderChannelIconSize");
const CEBString kHud("CameraHUD");

} // namespace

ZnxVisualizationPrefSheet::ZnxVisualizationPrefSheet()
    : ZnxConfigureSheet(m_ClassId, Edits::Preferences, "UI/VisualizationSheet.ui", "Visualization") {
  for (const Choice &choice : kChoices)
    CEBRegistry::SetDefaultu8(CEBString(choice.key), choice.fallback);
  CEBRegistry::SetDefaultu8(kIconSize, 2);
  CEBRegistry::SetDefaultb(kHud, true);
}

bool ZnxVisualizationPrefSheet::ShowValues() {
  for (const Choice &choice : kChoices)
    Set(choice.group, "selectedId", int(CEBRegistry::Getu8(CEBString(choice.key))));
  Set("IconsType", "currentItem", int(CEBRegistry::Getu8(kIconSize)));
  Set("Info", "checked", CEBRegistry::Getb(kHud));
  SetVisible({"NoMipmaps"}, false);
  // A stored value of 0 here disables the icon size, as a checked SCBlocks does through
  // OnShaderChannelIcons.
  if (auto *icons = qobject_cast<QWidget *>(Widget("IconsType")))
    icons->setEnabled(CEBRegistry::Getu8(CEBString("ShaderChannelVisualization")) != 0);
  if (auto *blocks = qobject_cast<QAbstractButton *>(Widget("SCBlocks")))
    connect(blocks, &QAbstractButton::toggled, this, &ZnxVisualizationPrefSheet::OnShaderChannelIcons);
  return true;
}

void ZnxVisualizationPrefSheet::OnShaderChannelIcons(bool on) {
  if (auto *icons = qobject_cast<QWidget *>(Widget("IconsType")))
    icons->setEnabled(!on);
}

void ZnxVisualizationPrefSheet::KeyValues() {
  bool ok = false;
  // Ids outside 0 to 255, or unreadable, leave their key as it was, since the value is stored as
  // u8.
  for (const Choice &choice : kChoices)
    if (const int id = Get(choice.group, "selectedId").toInt(&ok); ok && id >= 0 && id <= 255)
      CEBRegistry::Setu8(CEBString(choice.key), 3, uint8_t(id));
  if (const int item = Get("IconsType", "currentItem").toInt(&ok); ok && item >= 0 && item <= 255)
    CEBRegistry::Setu8(kIconSize, 3, uint8_t(item));
  if (const QVariant on = Get("Info", "checked"); on.isValid())
    CEBRegistry::Setb(kHud, 3, on.toBool());
}
