#pragma once

#include "CEBPtrArray.h"
#include "CEBString.h"
#include "CUIComponent.h"

#include <QObject>

#include <cstdint>

// The one dialog that shows property sheets: it reads its description
// (caption, buttons, the components to make), builds its form around them
// and shows itself; Apply asks every sheet to write and closes one undo step
// under the caption. It lives as long as its window.
class ZnxPropertyDialog : public QObject, public CUIComponent {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 216;

  ZnxPropertyDialog();
  ~ZnxPropertyDialog() override;

  uint32_t GetClassId() override;
  // Reads "Name", "Caption", "Flags" and "UIComponents" in this order, then
  // builds and shows the dialog. False, with nothing left behind, when a
  // node is out of place, a component cannot be made, none is listed or the
  // form does not load.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;

  CEBString GetCaption() const { return m_Caption; }

public slots:
  void OnDestroy();
  void OnOK();
  void OnCancel();
  void OnApply();
  void OnHelp();

private:
  bool ReadComponents(CEBNodeParser &parser);
  bool Build(uint32_t flags);
  void ReleaseComponents();

  CEBString m_Caption;
  CEBPtrArray<CUIComponent> m_Components;
};
