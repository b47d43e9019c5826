#pragma once

#include "CEBShareable.h"
#include "CEBString.h"
#include "ZnKernelExport.h"
#include "ZnObjectEvent.h"

using ZnButtonStateSignal = CEBBaseSignal<bool>;

// A push button that a tool offers for the tool bar while it is selected: an
// icon resource name, a disabled and a pushed state, each change of which is
// announced. Buttons belong to whoever made them; no manager frees one.
class ZNKERNEL_API ZnButton : public CEBShareable {
public:
  explicit ZnButton(CEBString resourceName);
  // A copy has the name and both states but listeners of its own: sharing
  // the callbacks would destroy them twice.
  ZnButton(const ZnButton &other);
  // Takes the name and announces the states that change; keeps its listeners.
  ZnButton &operator=(const ZnButton &other);
  ~ZnButton() override;

  CEBString GetResourceName() const { return m_ResourceName; }
  bool IsDisabled() const { return m_Disabled; }
  bool IsPushed() const { return m_Pushed; }

  // Announce OnSetDisabled / OnSetPushed(value) when the state changes.
  void SetDisabled(bool value);
  void SetPushed(bool value);

  ZN_OBJECT_EVENT(OnSetDisabled, bool);
  ZN_OBJECT_EVENT(OnSetPushed, bool);

private:
  CEBString m_ResourceName;
  bool m_Disabled = false;
  bool m_Pushed = false;
};
