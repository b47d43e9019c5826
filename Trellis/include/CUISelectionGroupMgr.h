#pragma once

#include "TrellisExport.h"

#include "CEBArray.h"

#include <array>
#include <cstdint>

// Numbered selection groups 0 to 9: the current object selection stored
// under a number and brought back later. Groups remember object ids, never
// pointers, so that a group outlives some of its objects. They are not saved
// with the scene.
class TRELLIS_API CUISelectionGroupMgr {
public:
  static constexpr uint32_t m_GroupCount = 10;

  CUISelectionGroupMgr() = delete;

  // Replaces group n by the ids of the selected objects, in selection order.
  static void StoreGroup(uint32_t n);
  // Selects the objects of group n that are still alive, in stored order,
  // replacing the whole object selection (an empty group clears it).
  static void SelectGroup(uint32_t n);

  // A group number above 9 does nothing.
  static std::array<CEBArray<uint16_t>, m_GroupCount> m_Group;
};
