#pragma once

#include "TrellisExport.h"

#include "CUIComponent.h"

#include <cstdint>

// A component with a caption that edits the selected objects as a page of the
// property dialog. Sheets register with the chain 100, 100, 102, own id.
class TRELLIS_API CUIPropertySheet : public CUIComponent {
public:
  static constexpr uint32_t m_ClassId = 102;

  CUIPropertySheet() = default;
  CUIPropertySheet(const CUIPropertySheet &other) = default;
  CUIPropertySheet &operator=(const CUIPropertySheet &other) = default;
  ~CUIPropertySheet() override;

  uint32_t GetClassId() override;

  // Writes the sheet's edits into the edited objects as undo states. Flag bit
  // 0: the sheet commits them itself under its own label; clear: the caller
  // commits.
  virtual void Apply(uint32_t flags, uintptr_t data) = 0;
  virtual void Notify(uint32_t flags, uintptr_t data) = 0;

  CEBString GetCaption() const { return m_Caption; }
  void SetCaption(CEBString caption) { m_Caption = caption; }

private:
  CEBString m_Caption;
};
