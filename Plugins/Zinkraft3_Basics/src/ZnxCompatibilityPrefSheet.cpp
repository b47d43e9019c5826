/*
 * Builds a preference page that reads and writes five registry keys directly, with no edited
 * object and no history. The constructor registers each key's default. The values are converted
 * between storage and form: the interpolation is stored one above its button id, the memory limit
 * is stored in bytes and shown in megabytes, and the autosave time is stored in milliseconds and
 * shown in minutes.
 */
#include "ZnxCompatibilityPrefSheet.h"

#include <algorithm>

#include "CEBRegistry.h"

namespace {

const CEBString kInterpolation("DefaultInterpolationType");
const CEBString kFrameOperations("FrameOperations");
const CEBString kMemory("SurfaceMemorySizeMax");
const CEBString kAutoSave("AutoSaveEnabled");
const CEBString kAutoSaveTime("AutoSaveTime");
constexpr uint32_t kMinute = 60000;
// Megabytes that still fit in 32 bits of bytes.
constexpr uint32_t kMaxMegabytes = 4095;

} // namespace

ZnxCompatibilityPrefSheet::ZnxCompatibilityPrefSheet()
    : ZnxConfigureSheet(m_ClassId, Edits::Preferences, "UI/CompatibilitySheet.ui", "Compatibility") {
  // With these defaults, the interpolation shows as button id 2 and autosave as 5 minutes.
  CEBRegistry::SetDefaultu32(kInterpolation, 3);
  CEBRegistry::SetDefaultu8(kFrameOperations, 0);
  CEBRegistry::SetDefaultu32(kMemory, 0);
  CEBRegistry::SetDefaultb(kAutoSave, true);
  CEBRegistry::SetDefaultu32(kAutoSaveTime, 300000);
}

bool ZnxCompatibilityPrefSheet::ShowValues() {
  // A stored 0 becomes -1, the id of no button.
  Set("BG1", "selectedId", int(CEBRegistry::Getu32(kInterpolation)) - 1);
  Set("BG2", "selectedId", int(CEBRegistry::Getu8(kFrameOperations)));
  // The shift truncates: 5,000,000 bytes shows as 4 MB.
  Set("Size", "value", int(CEBRegistry::Getu32(kMemory) >> 20));
  Set("AutoSaveEnabled", "checked", CEBRegistry::Getb(kAutoSave));
  Set("AutoSaveTime", "value", int(CEBRegistry::Getu32(kAutoSaveTime) / kMinute));
  return true;
}

void ZnxCompatibilityPrefSheet::KeyValues() {
  bool ok = false;
  // An id of -1 (no selection) or a failed conversion leaves the key unchanged.
  if (const int id = Get("BG1", "selectedId").toInt(&ok); ok && id >= 0)
    CEBRegistry::Setu32(kInterpolation, 3, uint32_t(id) + 1);
  if (const int id = Get("BG2", "selectedId").toInt(&ok); ok && id >= 0 && id <= 255)
    CEBRegistry::Setu8(kFrameOperations, 3, uint8_t(id));
  if (const int megabytes = Get("Size", "value").toInt(&ok); ok)
    CEBRegistry::Setu32(kMemory, 4, uint32_t(std::clamp<int>(megabytes, 0, int(kMaxMegabytes))) << 20);
  if (const QVariant on = Get("AutoSaveEnabled", "checked"); on.isValid())
    CEBRegistry::Setb(kAutoSave, 3, on.toBool());
  if (const int minutes = Get("AutoSaveTime", "value").toInt(&ok); ok && minutes >= 0)
    CEBRegistry::Setu32(kAutoSaveTime, 3, uint32_t(std::min<int>(minutes, INT32_MAX / int(kMinute))) * kMinute);
}
