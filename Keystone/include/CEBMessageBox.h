#pragma once

#include "CEBString.h"
#include "KeystoneExport.h"

// What a library without a user interface has to show the user (a plug-in
// library that does not load). The program installs a hook that shows a
// message box; without one the text goes to the log as a warning. Keystone
// itself never waits for the user.
class KEYSTONE_API CEBMessageBox {
public:
  using Hook = void (*)(const CEBString &title, const CEBString &text);

  CEBMessageBox() = delete;

  // Null removes the hook.
  static void SetHook(Hook hook) { m_Hook = hook; }
  static Hook GetHook() { return m_Hook; }
  static void Show(const CEBString &title, const CEBString &text);

private:
  static Hook m_Hook;
};
