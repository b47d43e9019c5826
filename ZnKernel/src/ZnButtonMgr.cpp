/*
 * Keeps an ordered list of buttons and relays their pushed and disabled changes as its own
 * signals, each carrying the button that changed. Add connects two callbacks to a button, tagged
 * with the button's address, and records their ids in m_Links at the same index as the button in
 * m_Buttons. Remove and the destructor use those ids to cut just these callbacks, and listeners
 * also hear each add and remove.
 */
#include "ZnButtonMgr.h"

#include "ZnButton.h"

// The copy gets connections of its own: each button is added again, so the copy's listeners hear
// one add per button.
ZnButtonMgr::ZnButtonMgr(const ZnButtonMgr &other) : CEBShareable(other) {
  for (int32_t i = 0; i < other.m_Buttons.GetSize(); ++i)
    Add(other.m_Buttons.GetAt(i));
}

ZnButtonMgr &ZnButtonMgr::operator=(const ZnButtonMgr &other) {
  if (this != &other) {
    CEBPtrArray<ZnButton> buttons(other.m_Buttons);
    Replace(&buttons);
  }
  return *this;
}

ZnButtonMgr::~ZnButtonMgr() {
  for (int32_t i = 0; i < m_Buttons.GetSize(); ++i)
    Disconnect(m_Buttons.GetAt(i), m_Links[static_cast<size_t>(i)]);
  ZnDeleteSignals(OnSetPushedSignalArray);
  ZnDeleteSignals(OnSetDisabledSignalArray);
  ZnDeleteSignals(OnRemoveSignalArray);
  ZnDeleteSignals(OnAddSignalArray);
}

void ZnButtonMgr::Add(ZnButton *button) {
  if (!button)
    return;
  // The button's address is the data word each callback gets back, which OnSetDisabled and
  // OnSetPushed turn into the button again.
  const auto data = reinterpret_cast<uintptr_t>(button);
  Link link{};
  link.disabledId = button->OnSetDisabledConnectSignal(
      new CEBSignalM<ZnButtonMgr, bool>(this, &ZnButtonMgr::OnSetDisabled, data));
  link.pushedId =
      button->OnSetPushedConnectSignal(new CEBSignalM<ZnButtonMgr, bool>(this, &ZnButtonMgr::OnSetPushed, data));
  // There is no duplicate check: a button added twice gets two entries and two pairs of callbacks.
  m_Buttons.AddLast(button);
  m_Links.push_back(link);
  OnAddEmitSignal(button);
}

void ZnButtonMgr::Remove(ZnButton *button) {
  const int32_t index = m_Buttons.FindFirst(button);
  if (index >= 0) {
    const Link link = m_Links[static_cast<size_t>(index)];
    m_Buttons.RemoveAt(index);
    m_Links.erase(m_Links.begin() + index);
    // By id: the first callback with this data word may be another manager's.
    Disconnect(button, link);
  }
  // The remove is announced whether or not the button was found.
  OnRemoveEmitSignal(button);
}

void ZnButtonMgr::RemoveAll() {
  while (m_Buttons.GetSize() > 0)
    Remove(m_Buttons.GetFirst());
}

void ZnButtonMgr::Replace(CEBPtrArray<ZnButton> *buttons) {
  // A copy: the array may be this manager's own, or change under listeners.
  CEBPtrArray<ZnButton> added(64);
  if (buttons)
    added = *buttons;
  RemoveAll();
  for (int32_t i = 0; i < added.GetSize(); ++i)
    Add(added.GetAt(i));
}

void ZnButtonMgr::Disconnect(ZnButton *button, const Link &link) {
  button->OnSetDisabledDisconnectSignalById(link.disabledId);
  button->OnSetPushedDisconnectSignalById(link.pushedId);
}

void ZnButtonMgr::OnSetDisabled(bool, uintptr_t data) { OnSetDisabledEmitSignal(reinterpret_cast<ZnButton *>(data)); }

void ZnButtonMgr::OnSetPushed(bool, uintptr_t data) { OnSetPushedEmitSignal(reinterpret_cast<ZnButton *>(data)); }

void ZnButtonMgr::OnAddEmitSignal(ZnButton *button) { ebEmitSignal<ZnButton *>(OnAddSignalArray, button); }

void ZnButtonMgr::OnRemoveEmitSignal(ZnButton *button) { ebEmitSignal<ZnButton *>(OnRemoveSignalArray, button); }

void ZnButtonMgr::OnSetDisabledEmitSignal(ZnButton *button) {
  ebEmitSignal<ZnButton *>(OnSetDisabledSignalArray, button);
}

void ZnButtonMgr::OnSetPushedEmitSignal(ZnButton *button) { ebEmitSignal<ZnButton *>(OnSetPushedSignalArray, button); }
