/*
 * Snapshots the registry values of a set of keys at construction. MarkIfChanged compares each
 * value against its snapshot and marks the history dirty when any differs. The snapshot is never
 * refreshed, so the change keeps being reported for as long as a value stays different from its
 * value at construction.
 */
#include "CUISceneSettings.h"

#include "CEBData.h"
#include "CEBRegistry.h"
#include "ZnContext.h"
#include "ZnHistory.h"

#include <algorithm>
#include <memory>

// A key's current value, kept to tell whether a later one differs.
class CUISceneSettings::Kept {
public:
  explicit Kept(const char *name)
      : m_Name(name), m_Type(CEBRegistry::GetType(m_Name)), m_Dim(CEBRegistry::GetDim(m_Name)),
        m_pValue(CEBRegistry::GetC(m_Name), Deleter{m_Type}) {}

  bool Changed() const {
    void *now = CEBRegistry::Get(m_Name);
    // When either side is missing, only both missing counts as unchanged.
    if (!now || !m_pValue)
      return now != m_pValue.get();
    // A change of type or dimension counts as a change before the data themselves are compared.
    return CEBRegistry::GetType(m_Name) != m_Type || CEBRegistry::GetDim(m_Name) != m_Dim ||
           !CEBData::CompareData(m_Type, m_Dim, m_pValue.get(), now);
  }

private:
  struct Deleter {
    uint32_t type;
    void operator()(void *value) const { CEBData::DeleteData(type, value); }
  };
  CEBString m_Name;
  uint32_t m_Type;
  uint32_t m_Dim;
  std::unique_ptr<void, Deleter> m_pValue;
};

CUISceneSettings::CUISceneSettings(std::span<const char *const> keys) {
  m_Kept.reserve(keys.size());
  for (const char *key : keys)
    m_Kept.emplace_back(key);
}

CUISceneSettings::CUISceneSettings(std::initializer_list<const char *> keys)
    : CUISceneSettings(std::span<const char *const>(keys.begin(), keys.size())) {}

CUISceneSettings::~CUISceneSettings() = default;

bool CUISceneSettings::MarkIfChanged() const {
  if (std::none_of(m_Kept.begin(), m_Kept.end(), [](const Kept &kept) { return kept.Changed(); }))
    return false;
  if (ZnHistory *history = ZnContext::GetHistory())
    history->MarkDirty();
  return true;
}
