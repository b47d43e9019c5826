/*
 * A tool-bar button with a resource name and two flags, disabled and pushed, each announced
 * through its own event only when its value actually changes.
 */
#include "ZnButton.h"

ZnButton::ZnButton(CEBString resourceName) : m_ResourceName(std::move(resourceName)) {}

ZnButton::ZnButton(const ZnButton &other)
    : CEBShareable(other), m_ResourceName(other.m_ResourceName), m_Disabled(other.m_Disabled),
      m_Pushed(other.m_Pushed) {}

// Assignment goes through the setters so that listeners hear each flag that changes, while the
// copy constructor announces nothing.
ZnButton &ZnButton::operator=(const ZnButton &other) {
  if (this != &other) {
    m_ResourceName = other.m_ResourceName;
    SetDisabled(other.m_Disabled);
    SetPushed(other.m_Pushed);
  }
  return *this;
}

ZnButton::~ZnButton() {
  ZnDeleteSignals(OnSetPushedSignalArray);
  ZnDeleteSignals(OnSetDisabledSignalArray);
}

void ZnButton::SetDisabled(bool value) {
  // Setting the current value again returns before emitting.
  if (value == m_Disabled)
    return;
  m_Disabled = value;
  OnSetDisabledEmitSignal(value);
}

void ZnButton::SetPushed(bool value) {
  if (value == m_Pushed)
    return;
  m_Pushed = value;
  OnSetPushedEmitSignal(value);
}

void ZnButton::OnSetDisabledEmitSignal(bool value) { ebEmitSignal<bool>(OnSetDisabledSignalArray, value); }

void ZnButton::OnSetPushedEmitSignal(bool value) { ebEmitSignal<bool>(OnSetPushedSignalArray, value); }
